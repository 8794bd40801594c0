#include "support/WpisAutostartu.h"

#include <QFile>
#include <QTemporaryDir>

namespace zapasnik::testy {

struct MiejsceAutostartu::Stan
{
    QString nazwa;
    QTemporaryDir xdg;
    QByteArray stareXdg;
    bool byloXdg = false;
};

MiejsceAutostartu::MiejsceAutostartu(const QString& nazwa) : m_stan(std::make_unique<Stan>())
{
    m_stan->nazwa = nazwa;
    m_stan->byloXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_stan->stareXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_stan->xdg.path().toUtf8());
}

MiejsceAutostartu::~MiejsceAutostartu()
{
    if (m_stan->byloXdg)
        qputenv("XDG_CONFIG_HOME", m_stan->stareXdg);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

bool MiejsceAutostartu::wpisIstnieje() const
{
    return QFile::exists(m_stan->xdg.path() + QStringLiteral("/autostart/") + m_stan->nazwa +
                         QStringLiteral(".desktop"));
}

} // namespace zapasnik::testy
