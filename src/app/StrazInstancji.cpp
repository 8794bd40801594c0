#include "app/StrazInstancji.h"

#include "platform/JednaInstancja.h"

#include <QAbstractNativeEventFilter>
#include <QCryptographicHash>
#include <QLocalSocket>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <windows.h>
#endif

namespace zapasnik {

namespace {

QString Uzytkownik()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERDOMAIN") + QLatin1Char('\\') + qEnvironmentVariable("USERNAME");
#endif
}

#ifdef Q_OS_WIN
// The window message registered under the instance identifier (RegisterWindowMessageW): when one
// reaches a window of the tool, the main window is brought to the front, and the message goes no
// further.
class FiltrKomunikatuInstancji final : public QAbstractNativeEventFilter
{
public:
    FiltrKomunikatuInstancji(UINT idKomunikatu, StrazInstancji& straz) : m_id(idKomunikatu), m_straz(straz) {}

    bool nativeEventFilter(const QByteArray& typ, void* komunikat, qintptr* wynik) override
    {
        if (m_id == 0 || typ != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(komunikat);
        if (msg->message != m_id)
            return false;
        QMetaObject::invokeMethod(&m_straz, "przywolanie", Qt::QueuedConnection);
        if (wynik)
            *wynik = 0;
        return true;
    }

private:
    UINT m_id;
    StrazInstancji& m_straz;
};
#endif

} // namespace

StrazInstancji::~StrazInstancji() = default;

StrazInstancji::StrazInstancji(const QString& identyfikator, QObject* rodzic)
    : QObject(rodzic), m_identyfikator(identyfikator), m_blokada(identyfikator.toStdString())
{
    connect(&m_serwer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* polaczenie = m_serwer.nextPendingConnection()) {
            connect(polaczenie, &QLocalSocket::disconnected, polaczenie, &QObject::deleteLater);
            polaczenie->disconnectFromServer();
            Q_EMIT przywolanie();
        }
    });
#ifdef Q_OS_WIN
    const UINT id = RegisterWindowMessageW(reinterpret_cast<const wchar_t*>(identyfikator.utf16()));
    m_filtrKomunikatu = std::make_unique<FiltrKomunikatuInstancji>(id, *this);
    if (QCoreApplication* aplikacja = QCoreApplication::instance())
        aplikacja->installNativeEventFilter(m_filtrKomunikatu.get());
#endif
}

QString StrazInstancji::NazwaKanalu(const QString& identyfikator)
{
    const QByteArray skrot =
        QCryptographicHash::hash((identyfikator + QLatin1Char('|') + Uzytkownik()).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(20);
    const QString nazwa = QStringLiteral("Zapasnik-") + QString::fromLatin1(skrot);
    // Where the guard has a folder of the user's own, the channel lives there too, so that every
    // instance finds it whatever its environment; elsewhere the name is the channel.
    const QString katalog = QString::fromStdString(platforma::KatalogInstancji());
    return katalog.isEmpty() ? nazwa : katalog + QLatin1Char('/') + nazwa;
}

bool StrazInstancji::zajmij()
{
    // The test for a running instance comes first, the lock second; a lock taken by another process
    // between the two counts as a running instance as well.
    if (m_blokada.czyInnaInstancjaDziala())
        return false;
    if (!m_blokada.utworz() && m_blokada.czyInnaInstancjaDziala())
        return false;
    // Holding the lock, a channel of this name can only be a leftover of a process that died.
    const QString nazwa = NazwaKanalu(m_identyfikator);
    QLocalServer::removeServer(nazwa);
    m_serwer.setSocketOptions(QLocalServer::UserAccessOption);
    m_serwer.listen(nazwa);
    return true;
}

bool StrazInstancji::Przywolaj(const QString& identyfikator, int limitMs)
{
    QLocalSocket gniazdo;
    gniazdo.connectToServer(NazwaKanalu(identyfikator));
    if (!gniazdo.waitForConnected(limitMs))
        return false;
    gniazdo.write("1");
    gniazdo.waitForBytesWritten(limitMs);
    gniazdo.disconnectFromServer();
    return true;
}

} // namespace zapasnik
