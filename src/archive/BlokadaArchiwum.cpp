/*
 * Adapts the platform's directory lock to the archive job's lock interface. Each call forwards to
 * platforma::BlokadaKatalogu and turns its std::string reason into a QString for the caller.
 */
#include "archive/BlokadaArchiwum.h"

namespace zapasnik {

namespace {

class Systemowa final : public BlokadaArchiwum
{
public:
    // The archive path reaches the platform lock as UTF-8 through toStdString.
    explicit Systemowa(const QString& archiwum) : m_blokada(archiwum.toStdString()) {}

    platforma::WynikBlokady sprobuj(QString* opis) override
    {
        std::string tekst;
        const platforma::WynikBlokady wynik = m_blokada.sprobuj(&tekst);
        // opis may be null; the reason text is still collected and then dropped.
        if (opis)
            *opis = QString::fromStdString(tekst);
        return wynik;
    }

    platforma::WynikBlokady czekaj(std::optional<std::chrono::milliseconds> limit,
                                   const Przerwanie& przerwanie, QString* opis) override
    {
        std::string tekst;
        // Interruption reaches the platform lock only as a callable that asks przerwanie; the
        // reference must outlive the wait.
        const platforma::WynikBlokady wynik = m_blokada.czekaj(
            limit, [&przerwanie] { return przerwanie.czyPrzerwano(); }, &tekst);
        if (opis)
            *opis = QString::fromStdString(tekst);
        return wynik;
    }

private:
    platforma::BlokadaKatalogu m_blokada;
};

} // namespace

std::unique_ptr<BlokadaArchiwum> SystemowaBlokadaArchiwum(const QString& archiwum)
{
    return std::make_unique<Systemowa>(archiwum);
}

} // namespace zapasnik
