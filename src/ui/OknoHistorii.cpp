#include "ui/OknoHistorii.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace zapasnik {

namespace {

const QColor KOLOR_BLEDU(255, 205, 205);
const QColor KOLOR_WERYFIKACJI(205, 240, 205);

QString TekstRozmiaru(qint64 bajty)
{
    if (bajty <= 0)
        return QStringLiteral("-");
    return QLocale(QLocale::Polish).formattedDataSize(bajty, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

OknoHistorii::OknoHistorii(const QString& archiwum, QWidget* rodzic)
    : QDialog(rodzic), m_archiwum(archiwum), m_tabela(new QTableWidget(this))
{
    setObjectName(QStringLiteral("FHistoria"));
    setWindowTitle(TYTUL_HISTORII);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 420);

    auto* uklad = new QVBoxLayout(this);
    auto* opis = new QLabel(
        QStringLiteral("Zadania archiwizacji zapisane w pliku %1")
            .arg(QDir::toNativeSeparators(QDir::cleanPath(archiwum) + QLatin1Char('/') + PLIK_HISTORII)),
        this);
    opis->setObjectName(QStringLiteral("LPlikHistorii"));
    uklad->addWidget(opis);

    m_tabela->setObjectName(QStringLiteral("TabelaHistorii"));
    m_tabela->setColumnCount(10);
    m_tabela->setHorizontalHeaderLabels(
        {QStringLiteral("Zadanie"), QStringLiteral("Program"), QStringLiteral("Kod"), QStringLiteral("Baza"),
         QStringLiteral("Raporty"), QStringLiteral("Pliki"), QStringLiteral("Weryfikacja"),
         QStringLiteral("Rozmiar kopii"), QStringLiteral("Czas [s]"), QStringLiteral("Uruchomienie")});
    m_tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabela->verticalHeader()->hide();
    m_tabela->horizontalHeader()->setStretchLastSection(true);
    uklad->addWidget(m_tabela);

    auto* przyciski = new QDialogButtonBox(this);
    QPushButton* przyciskOdswiez =
        przyciski->addButton(QStringLiteral("Odśwież"), QDialogButtonBox::ActionRole);
    przyciskOdswiez->setObjectName(QStringLiteral("BOdswiez"));
    QPushButton* zamknij = przyciski->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::RejectRole);
    zamknij->setObjectName(QStringLiteral("BZamknijHistorie"));
    connect(przyciskOdswiez, &QPushButton::clicked, this, &OknoHistorii::odswiez);
    connect(przyciski, &QDialogButtonBox::rejected, this, &QDialog::reject);
    uklad->addWidget(przyciski);

    odswiez();
}

void OknoHistorii::odswiez()
{
    QList<WpisHistorii> historia = CzytajHistorie(m_archiwum);
    // Newest first; records of one job keep their order.
    std::stable_sort(historia.begin(), historia.end(), [](const WpisHistorii& a, const WpisHistorii& b) {
        return ChwilaStempla(a.stempel) > ChwilaStempla(b.stempel);
    });
    m_tabela->setRowCount(int(historia.size()));
    for (int r = 0; r < historia.size(); ++r) {
        const WpisHistorii& w = historia.at(r);
        const QStringList pola{w.stempel,
                               w.nazwa,
                               w.kod,
                               TekstWyniku(w.baza),
                               TekstWyniku(w.raporty),
                               TekstWyniku(w.pliki),
                               TekstWyniku(w.weryfikacja),
                               TekstRozmiaru(w.rozmiarKopii),
                               QString::number(w.czasSekund),
                               TekstUruchomienia(w.uruchomienie)};
        const bool blad = !w.udany();
        const bool zweryfikowana = !blad && w.weryfikacja == WynikKroku::Wykonano;
        for (int k = 0; k < pola.size(); ++k) {
            auto* komorka = new QTableWidgetItem(pola.at(k));
            if (blad)
                komorka->setBackground(KOLOR_BLEDU);
            else if (zweryfikowana)
                komorka->setBackground(KOLOR_WERYFIKACJI);
            m_tabela->setItem(r, k, komorka);
        }
    }
    m_tabela->resizeColumnsToContents();
}

} // namespace zapasnik
