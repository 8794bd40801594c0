// A small Windows program for the window tests under Wine: it asks the running tool to come to the
// front as other programs do, by broadcasting the window message registered under the tool's instance
// identifier. Exit code 0 when the message went out, 1 otherwise.
#include <windows.h>

int main()
{
    const UINT komunikat = RegisterWindowMessageW(L"To jest unikatowy identyfikator aplikacji Zapasnik");
    if (komunikat == 0)
        return 1;
    return PostMessageW(HWND_BROADCAST, komunikat, 0, 0) ? 0 : 1;
}
