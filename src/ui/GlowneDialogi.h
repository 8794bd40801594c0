// The file and folder dialogs of the main window as a seam: the window asks through this interface;
// the real one shows Qt's dialogs, tests answer with prepared paths.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace zapasnik {

class DialogiPlikow
{
public:
    virtual ~DialogiPlikow() = default;

    // ODOtworz: a file chosen with the filter `filtr` (Qt form: "Pliki konfig.ini (konfig.ini)"),
    // starting in `katalog` (empty: the current folder). With `musiIstniec` false a new file name may
    // be typed in. None when the user cancels.
    virtual std::optional<QString> wybierzPlik(QWidget* rodzic, const QString& filtr, const QString& katalog,
                                               bool musiIstniec) = 0;

    // SBOtworz: a folder (folders only, no files) under the title `tytul`, starting in `katalog`.
    // None when the user cancels.
    virtual std::optional<QString> wybierzFolder(QWidget* rodzic, const QString& tytul,
                                                 const QString& katalog) = 0;
};

class DialogiOkienkowe final : public DialogiPlikow
{
public:
    std::optional<QString> wybierzPlik(QWidget* rodzic, const QString& filtr, const QString& katalog,
                                       bool musiIstniec) override;
    std::optional<QString> wybierzFolder(QWidget* rodzic, const QString& tytul,
                                         const QString& katalog) override;
};

} // namespace zapasnik
