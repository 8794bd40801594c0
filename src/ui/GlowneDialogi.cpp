/*
 * Shows Qt's own file and folder dialogs for the main window through the DialogiPlikow interface.
 * Each method builds a QFileDialog on the stack, makes it modal through ui::ModalneDlaRodzica and
 * runs it with exec. It returns the first selected path, or none when the dialog was not accepted
 * or nothing was selected.
 */
#include "ui/GlowneDialogi.h"

#include "ui/Pulpit.h"

#include <QFileDialog>

namespace zapasnik {

std::optional<QString> DialogiOkienkowe::wybierzPlik(QWidget* rodzic, const QString& filtr,
                                                     const QString& katalog, bool musiIstniec)
{
    QFileDialog dialog(rodzic, QString(), katalog, filtr);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile accepts only a file that exists, while AnyFile lets a new name be typed in.
    dialog.setFileMode(musiIstniec ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    ui::ModalneDlaRodzica(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> DialogiOkienkowe::wybierzFolder(QWidget* rodzic, const QString& tytul,
                                                       const QString& katalog)
{
    QFileDialog dialog(rodzic, tytul, katalog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Aktualny folder"));
    ui::ModalneDlaRodzica(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace zapasnik
