// The log: the lines of the memo on the "Logi" tab. A job or a restore empties it and then appends
// one entry per message; an entry may hold line breaks of its own (a tool's captured output).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zapasnik {

class Dziennik
{
public:
    using Obserwator = std::function<void(const QString& wpis)>;
    using ObserwatorCzyszczenia = std::function<void()>;

    void dodaj(const QString& wpis);
    void wyczysc();
    const QStringList& wpisy() const { return m_wpisy; }

    // The whole log as saved: every entry followed by CR LF, line breaks inside entries as CR LF.
    QString tekst() const;

    // Saves the log to `plik`, replacing it, in the system's ANSI code page without a byte-order mark.
    // Throws BladZapasnika when the file cannot be written.
    void zapisz(const QString& plik) const;

    // Called for every entry as it is added (the window's memo, the command line's standard output).
    void obserwuj(Obserwator przyDodaniu, ObserwatorCzyszczenia przyCzyszczeniu = {});

private:
    QStringList m_wpisy;
    std::vector<Obserwator> m_obserwatorzy;
    std::vector<ObserwatorCzyszczenia> m_obserwatorzyCzyszczenia;
};

} // namespace zapasnik
