// The single-instance guard of the GUI: the per-user lock of the platform layer, named by the instance
// identifier, and a local channel of the same name through which a message brings the running
// instance's window to the front. On Windows the window message registered under the identifier
// does the same, for programs that broadcast it.
#pragma once

#include "platform/JednaInstancja.h"

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <memory>

class QAbstractNativeEventFilter;

namespace zapasnik {

inline const QString IDENTYFIKATOR_INSTANCJI =
    QStringLiteral("To jest unikatowy identyfikator aplikacji Zapasnik");
inline const QString TEKST_DRUGA_INSTANCJA = QStringLiteral(
    "Program Zapasnik jest już uruchomiony.\rNie można uruchomic drugiego egzemplarza tej aplikacji.");

class StrazInstancji : public QObject
{
    Q_OBJECT

public:
    explicit StrazInstancji(const QString& identyfikator = IDENTYFIKATOR_INSTANCJI,
                            QObject* rodzic = nullptr);
    ~StrazInstancji() override;

    // False when another instance runs. Otherwise the lock is taken (held until the process ends)
    // and the channel listens; a failure of either is not reported and changes nothing else.
    bool zajmij();

    // The channel's name: derived from the identifier and the logged-on user.
    static QString NazwaKanalu(const QString& identyfikator = IDENTYFIKATOR_INSTANCJI);

    // Sends the "come to the front" message to the instance listening under `identyfikator`;
    // false when none answers within `limitMs`.
    static bool Przywolaj(const QString& identyfikator = IDENTYFIKATOR_INSTANCJI, int limitMs = 2000);

    bool nasluchuje() const { return m_serwer.isListening(); }

Q_SIGNALS:
    // A message arrived on the channel.
    void przywolanie();

private:
    QString m_identyfikator;
    platforma::BlokadaInstancji m_blokada;
    QLocalServer m_serwer;
    std::unique_ptr<QAbstractNativeEventFilter> m_filtrKomunikatu; // Windows: the registered message
};

} // namespace zapasnik
