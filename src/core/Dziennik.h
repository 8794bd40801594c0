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

    // Appends an entry. NUL characters (which a tool's output may hold) are left out, the text after
    // them kept: a text log never holds one.
    void dodaj(const QString& wpis);
    void wyczysc();
    const QStringList& wpisy() const { return m_wpisy; }

    // The whole log as saved: every entry followed by CR LF, line breaks inside entries as CR LF.
    QString tekst() const;

    // Saves the log to `plik`, replacing it, in the system's ANSI code page without a byte-order mark.
    // The text goes into a new file beside it that then takes its name (ZamienPlik), so a link planted
    // under that name is replaced, never written through, and a failure or a power cut leaves the old
    // file whole.
    // Throws BladZapasnika when the file cannot be written.
    void zapisz(const QString& plik) const;

    // Called for every entry as it is added (the window's memo, the command line's standard output).
    void obserwuj(Obserwator przyDodaniu, ObserwatorCzyszczenia przyCzyszczeniu = {});

private:
    QStringList m_wpisy;
    std::vector<Obserwator> m_obserwatorzy;
    std::vector<ObserwatorCzyszczenia> m_obserwatorzyCzyszczenia;
};

// Gives the file `zrodlo` the name `cel` in one step. Whatever stood under `cel` (a file, a link) is
// replaced; a link is never followed. The file is put on the disk before it takes the name, and the
// folder after, so that a power cut leaves `cel` whole, old or new. False, with the reason in `blad`,
// when it cannot be done.
bool ZamienPlik(const QString& zrodlo, const QString& cel, QString* blad = nullptr);

} // namespace zapasnik
