/*
 * Shows the archive folder's job history in a read-only table. odswiez reads the history with
 * CzytajHistorie, turns it into display rows with WierszeOknaHistorii and fills one cell per
 * field, colouring whole rows by their KolorWpisu. The constructor builds the table, a legend
 * whose samples use the same colours as the rows, and Refresh and Close buttons, then fills the
 * table once. A Ctrl+C shortcut on the table copies the selected rows, with a header line, as
 * tab-separated text. The dialog deletes itself when it is closed.
 */
#include "ui/OknoHistorii.h"

#include "programs/TekstyHistorii.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace zapasnik {

namespace {

// Both colours are shared by the row backgrounds in odswiez and the legend samples, so a change
// here changes both together.
const QColor KOLOR_BLEDU(255, 205, 205);
const QColor KOLOR_WERYFIKACJI(205, 240, 205);

// A sample of a row's colour for the legend.
QLabel* ProbkaKoloru(const QColor& kolor, QWidget* rodzic)
{
    auto* probka = new QLabel(rodzic);
    probka->setFixedSize(16, 16);
    // With the background auto-filled, the label paints its palette's Window colour, so the sample
    // shows the colour with no text; the box frame keeps a pale colour visible against a light
    // dialog.
    probka->setAutoFillBackground(true);
    QPalette paleta = probka->palette();
    paleta.setColor(QPalette::Window, kolor);
    probka->setPalette(paleta);
    probka->setFrameShape(QFrame::Box);
    return probka;
}

} // namespace

OknoHistorii::OknoHistorii(const QString& archiwum, QWidget* rodzic)
    : QDialog(rodzic), m_archiwum(archiwum), m_tabela(new QTableWidget(this))
{
    setObjectName(QStringLiteral("FHistoria"));
    setWindowTitle(TYTUL_HISTORII);
    // The dialog is freed when it closes, so a caller must not use its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 420);

    auto* uklad = new QVBoxLayout(this);
    // cleanPath drops a trailing slash, so a folder given as "D:/kopie/" still gives a single
    // separator before the file name.
    auto* opis = new QLabel(
        QStringLiteral("Zadania archiwizacji zapisane w pliku %1")
            .arg(QDir::toNativeSeparators(QDir::cleanPath(archiwum) + QLatin1Char('/') + PLIK_HISTORII)),
        this);
    opis->setObjectName(QStringLiteral("LPlikHistorii"));
    uklad->addWidget(opis);

    m_tabela->setObjectName(QStringLiteral("TabelaHistorii"));
    const QStringList kolumny{
        QStringLiteral("Data"),        QStringLiteral("Program"),       QStringLiteral("Kod"),
        QStringLiteral("Wynik"),       QStringLiteral("Rozmiar kopii"), QStringLiteral("Czas trwania"),
        QStringLiteral("Baza"),        QStringLiteral("Raporty"),       QStringLiteral("Pliki"),
        QStringLiteral("Weryfikacja"), QStringLiteral("Uruchomienie"),  QStringLiteral("Drugie miejsce")};
    // The column count comes from this list, so its order must match the order of the fields in
    // odswiez, or values land under the wrong headers.
    m_tabela->setColumnCount(int(kolumny.size()));
    m_tabela->setHorizontalHeaderLabels(kolumny);
    m_tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabela->verticalHeader()->hide();
    m_tabela->horizontalHeader()->setStretchLastSection(true);
    // Ctrl+C copies the selected rows with the column names, a tab between cells, for a spreadsheet or
    // an e-mail; Ctrl+A selects all.
    auto* kopiuj = new QShortcut(QKeySequence::Copy, m_tabela, nullptr, nullptr, Qt::WidgetShortcut);
    connect(kopiuj, &QShortcut::activated, this, &OknoHistorii::kopiujZaznaczone);
    uklad->addWidget(m_tabela);

    auto* legenda = new QHBoxLayout;
    legenda->addWidget(ProbkaKoloru(KOLOR_BLEDU, this));
    legenda->addWidget(new QLabel(QStringLiteral("zadanie z błędem"), this));
    legenda->addSpacing(16);
    legenda->addWidget(ProbkaKoloru(KOLOR_WERYFIKACJI, this));
    legenda->addWidget(new QLabel(QStringLiteral("kopia zweryfikowana próbnym przywróceniem"), this));
    legenda->addSpacing(16);
    // The third sample uses the palette's Base colour, the default background of a cell, which is
    // what the rows left uncoloured in odswiez show.
    legenda->addWidget(ProbkaKoloru(palette().color(QPalette::Base), this));
    legenda->addWidget(new QLabel(QStringLiteral("udane, kopii nie weryfikowano"), this));
    legenda->addStretch();
    uklad->addLayout(legenda);

    auto* przyciski = new QDialogButtonBox(this);
    QPushButton* przyciskOdswiez =
        przyciski->addButton(QStringLiteral("Odśwież"), QDialogButtonBox::ActionRole);
    przyciskOdswiez->setObjectName(QStringLiteral("BOdswiez"));
    QPushButton* zamknij = przyciski->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::RejectRole);
    zamknij->setObjectName(QStringLiteral("BZamknijHistorie"));
    connect(przyciskOdswiez, &QPushButton::clicked, this, &OknoHistorii::odswiez);
    connect(przyciski, &QDialogButtonBox::rejected, this, &QDialog::reject);
    uklad->addWidget(przyciski);

    // The table is filled before the dialog is first shown.
    odswiez();
}

void OknoHistorii::kopiujZaznaczone()
{
    QList<int> wiersze;
    for (const QModelIndex& indeks : m_tabela->selectionModel()->selectedRows())
        wiersze << indeks.row();
    // With nothing selected the clipboard is left as it was.
    if (wiersze.isEmpty())
        return;
    // selectedRows gives rows in selection order, so they are sorted to copy top to bottom:
    // selecting row 5 and then row 2 copies row 2 first.
    std::sort(wiersze.begin(), wiersze.end());
    QStringList linie;
    QStringList naglowki;
    for (int k = 0; k < m_tabela->columnCount(); ++k)
        naglowki << m_tabela->horizontalHeaderItem(k)->text();
    linie << naglowki.join(QLatin1Char('\t'));
    for (int r : wiersze) {
        QStringList komorki;
        for (int k = 0; k < m_tabela->columnCount(); ++k)
            komorki << (m_tabela->item(r, k) ? m_tabela->item(r, k)->text() : QString());
        linie << komorki.join(QLatin1Char('\t'));
    }
    // A final newline ends the last row as well, so a spreadsheet sees a complete line.
    QGuiApplication::clipboard()->setText(linie.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void OknoHistorii::odswiez()
{
    const QList<WierszOknaHistorii> wiersze = WierszeOknaHistorii(CzytajHistorie(m_archiwum));
    // The row count follows the new reading, and setItem below replaces each cell's old item, so
    // nothing from an earlier reading stays in the table.
    m_tabela->setRowCount(int(wiersze.size()));
    for (int r = 0; r < wiersze.size(); ++r) {
        const WierszOknaHistorii& w = wiersze.at(r);
        const QStringList pola{w.data, w.program, w.kod,   w.wynik,       w.rozmiar,     w.czas,
                               w.baza, w.raporty, w.pliki, w.weryfikacja, w.uruchomienie, w.drugieMiejsce};
        for (int k = 0; k < pola.size(); ++k) {
            auto* komorka = new QTableWidgetItem(pola.at(k));
            // Rows of any other colour get no background and show the Base colour explained in the
            // legend.
            if (w.kolor == KolorWpisu::Blad)
                komorka->setBackground(KOLOR_BLEDU);
            else if (w.kolor == KolorWpisu::Zweryfikowany)
                komorka->setBackground(KOLOR_WERYFIKACJI);
            m_tabela->setItem(r, k, komorka);
        }
    }
    // Widths are recomputed after each refresh so that longer new texts are not cut off.
    m_tabela->resizeColumnsToContents();
}

} // namespace zapasnik
