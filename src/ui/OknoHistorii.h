// "Historia kopii": the job history of the archive folder as a table, newest first (its texts from
// TekstyHistorii.h); failed rows in red, verified ones in green, explained by a legend under it.
#pragma once

#include "programs/HistoriaKopii.h"

#include <QDialog>

class QTableWidget;

namespace zapasnik {

inline const QString TYTUL_HISTORII = QStringLiteral("Historia kopii");

class OknoHistorii : public QDialog
{
    Q_OBJECT

public:
    OknoHistorii(const QString& archiwum, QWidget* rodzic = nullptr);

    // Reads historia.csv of the archive folder anew.
    void odswiez();
    QTableWidget* tabela() const { return m_tabela; }
    // Ctrl+C: the selected rows, with the column names, as tab-separated text on the clipboard.
    void kopiujZaznaczone();

private:
    QString m_archiwum;
    QTableWidget* m_tabela;
};

} // namespace zapasnik
