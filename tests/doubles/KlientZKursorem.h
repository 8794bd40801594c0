// A Firebird client for the details window's tests: records whether the wait cursor is shown while a
// connection is tried, and runs a step of the test's before each connection.
#pragma once

#include "doubles/KlientFirebirdTestowy.h"

#include <QApplication>
#include <QCursor>
#include <QList>
#include <functional>
#include <optional>

namespace zapasnik::testy {

// Records whether the wait cursor is shown while a connection is tried.
class KlientZKursorem final : public KlientFirebird
{
public:
    WynikPolaczenia polacz(const QString& polaczenie, const QString& uzytkownik,
                           const QString& haslo) override
    {
        if (przedPolaczeniem)
            przedPolaczeniem();
        const QCursor* kursor = QApplication::overrideCursor();
        kursory.append(kursor ? std::optional(kursor->shape()) : std::nullopt);
        return klient.polacz(polaczenie, uzytkownik, haslo);
    }

    KlientFirebirdTestowy klient;
    QList<std::optional<Qt::CursorShape>> kursory;
    std::function<void()> przedPolaczeniem; // runs on the check's thread before each connection
};

} // namespace zapasnik::testy
