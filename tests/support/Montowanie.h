// File systems mounted by a test: a small one for a full disk, a folder mounted read-only over itself.
// Mounting needs root's rights on Linux; the Windows build has no mount(2) and always says it cannot.
#pragma once

#include <QString>

namespace zapasnik::testy {

enum class WynikMontowania
{
    Zamontowany,
    Odmowa,           // the system refused to mount (not root, or no mount at all): `powod` says why
    NieTylkoDoOdczytu // mounted, but it could not be made read-only (and is unmounted again)
};

// Mounts a tmpfs of `rozmiar` (as mount's size option, "512k") over `folder`.
WynikMontowania ZamontujMalyDysk(const QString& folder, const char* rozmiar, QString* powod = nullptr);

// Mounts `folder` over itself, read-only.
WynikMontowania ZamontujTylkoDoOdczytu(const QString& folder, QString* powod = nullptr);

// Unmounts what is mounted over `folder` (lazily: files still open do not hold it).
void Odmontuj(const QString& folder);

} // namespace zapasnik::testy
