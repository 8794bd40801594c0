/*
 * Points XDG_CONFIG_HOME at a temporary folder for the object's life. The tool's autostart entry
 * therefore lands at <temp>/autostart/<name>.desktop, where the methods check, read and write it.
 * The destructor restores the earlier value, or unsets the variable when it was not set before.
 */
#include "support/WpisAutostartu.h"

#include <QDir>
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
    // Both the flag and the value are kept, because a variable that is set but empty differs from
    // an unset one when it is put back.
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

namespace {

QString PlikWpisu(const QString& xdg, const QString& nazwa)
{
    return xdg + QStringLiteral("/autostart/") + nazwa + QStringLiteral(".desktop");
}

} // namespace

bool MiejsceAutostartu::wpisIstnieje() const
{
    return QFile::exists(PlikWpisu(m_stan->xdg.path(), m_stan->nazwa));
}

QString MiejsceAutostartu::wpis() const
{
    QFile plik(PlikWpisu(m_stan->xdg.path(), m_stan->nazwa));
    return plik.open(QIODevice::ReadOnly) ? QString::fromUtf8(plik.readAll()) : QString();
}

void MiejsceAutostartu::utworzWpis(const QString& program) const
{
    QDir().mkpath(m_stan->xdg.path() + QStringLiteral("/autostart"));
    QFile plik(PlikWpisu(m_stan->xdg.path(), m_stan->nazwa));
    // Truncate replaces any earlier entry. A failure to open is silent and writes nothing.
    if (plik.open(QIODevice::WriteOnly | QIODevice::Truncate))
        plik.write("[Desktop Entry]\nType=Application\nExec=" + program.toUtf8() + "\n");
}

} // namespace zapasnik::testy
