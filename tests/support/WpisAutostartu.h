// The tool's "start with the system" entry as a test sees it: on Linux an XDG autostart desktop entry
// below a temporary XDG_CONFIG_HOME the object sets for its life; on Windows the Run value of the
// registry (HKCU), whose earlier value the object puts back when it ends.
#pragma once

#include <QString>
#include <memory>

namespace zapasnik::testy {

class MiejsceAutostartu
{
public:
    explicit MiejsceAutostartu(const QString& nazwa);
    ~MiejsceAutostartu();
    MiejsceAutostartu(const MiejsceAutostartu&) = delete;
    MiejsceAutostartu& operator=(const MiejsceAutostartu&) = delete;

    // True while the entry is there.
    bool wpisIstnieje() const;

    // The entry's text (the desktop entry's file, the Run value's data); empty when there is none.
    QString wpis() const;

    // Makes an entry that starts `program`, as an earlier run of the tool would have left it.
    void utworzWpis(const QString& program) const;

private:
    struct Stan;
    std::unique_ptr<Stan> m_stan;
};

} // namespace zapasnik::testy
