#include "app/StrazInstancji.h"

#include "platform/JednaInstancja.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalSocket>
#include <string_view>

namespace zapasnik {

namespace {

QString Uzytkownik()
{
    return QString::fromStdString(platforma::UzytkownikInstancji());
}

// The window message registered under the instance identifier (where the system has one): when one
// reaches a window of the tool, the main window is brought to the front, and the message goes no
// further.
class FiltrKomunikatuInstancji final : public QAbstractNativeEventFilter
{
public:
    FiltrKomunikatuInstancji(unsigned idKomunikatu, StrazInstancji& straz)
        : m_id(idKomunikatu), m_straz(straz)
    {
    }

    bool nativeEventFilter(const QByteArray& typ, void* komunikat, qintptr* wynik) override
    {
        if (!platforma::CzyKomunikatPrzywolania(std::string_view(typ.constData(), std::size_t(typ.size())),
                                                komunikat, m_id))
            return false;
        QMetaObject::invokeMethod(&m_straz, "przywolanie", Qt::QueuedConnection);
        if (wynik)
            *wynik = 0;
        return true;
    }

private:
    unsigned m_id;
    StrazInstancji& m_straz;
};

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
    if (const unsigned id = platforma::KomunikatPrzywolania(identyfikator.toStdString())) {
        m_filtrKomunikatu = std::make_unique<FiltrKomunikatuInstancji>(id, *this);
        if (QCoreApplication* aplikacja = QCoreApplication::instance())
            aplikacja->installNativeEventFilter(m_filtrKomunikatu.get());
    }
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
