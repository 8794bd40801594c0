// File and folder dialogs answered by a test: every request is recorded, answers are queued.
#pragma once

#include "ui/GlowneDialogi.h"

#include <QList>
#include <QString>
#include <deque>
#include <optional>

namespace zapasnik::testy {

struct ZapytanieDialogu
{
    bool folder = false;   // SBOtworz (folder) or ODOtworz (file)
    QString tytulLubFiltr; // the folder dialog's title, the file dialog's filter
    QString katalog;       // where the dialog starts
    bool musiIstniec = true;
};

class GlowneDialogiTestowe final : public DialogiPlikow
{
public:
    std::optional<QString> wybierzPlik(QWidget*, const QString& filtr, const QString& katalog,
                                       bool musiIstniec) override
    {
        zapytania.append({false, filtr, katalog, musiIstniec});
        return nastepna();
    }

    std::optional<QString> wybierzFolder(QWidget*, const QString& tytul, const QString& katalog) override
    {
        zapytania.append({true, tytul, katalog, true});
        return nastepna();
    }

    QList<ZapytanieDialogu> zapytania;
    std::deque<std::optional<QString>> odpowiedzi; // in order; Cancel once they run out

private:
    std::optional<QString> nastepna()
    {
        if (odpowiedzi.empty())
            return std::nullopt;
        auto odpowiedz = odpowiedzi.front();
        odpowiedzi.pop_front();
        return odpowiedz;
    }
};

} // namespace zapasnik::testy
