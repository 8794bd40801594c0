// Message boxes of the window: modal QMessageBox dialogs with the application title as caption.
#pragma once

#include "core/Komunikaty.h"

#include <QPointer>
#include <QWidget>

namespace zapasnik {

class KomunikatyOkienkowe final : public Komunikaty
{
public:
    explicit KomunikatyOkienkowe(QWidget* rodzic = nullptr) : m_rodzic(rodzic) {}

    // The window the boxes are centred on while it is visible (the main window once it exists).
    void ustawRodzica(QWidget* rodzic) { m_rodzic = rodzic; }

    // OK box; the icon as given (none for IkonaKomunikatu::Brak).
    void pokaz(const QString& tekst, IkonaKomunikatu ikona, const QString& tytul = TYTUL_APLIKACJI) override;
    // Yes/No box with the question icon, Yes preselected; true on Yes.
    bool zapytaj(const QString& tekst, const QString& tytul = TYTUL_APLIKACJI) override;
    // The same with No preselected.
    bool zapytajDomyslnieNie(const QString& tekst, const QString& tytul = TYTUL_APLIKACJI) override;

    // The texts carry CR line breaks ("\r", "\r\n", "\n\r"); a box shows each as one line break.
    static QString TekstDoWyswietlenia(const QString& tekst);

private:
    QWidget* rodzicDlaOkna() const;
    // A Yes/No box with `domyslny` (a QMessageBox::StandardButton) preselected.
    bool zapytajZDomyslna(const QString& tekst, const QString& tytul, int domyslny);

    QPointer<QWidget> m_rodzic;
};

} // namespace zapasnik
