// Build-time helper of the package: writes the tool's icon at the sizes desktops ask the icon theme
// for. Usage: zapasnik_skaluj_ikone <source.png> <output folder> <size>...; writes <folder>/<size>.png.
#include <QImage>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <source.png> <output folder> <size>...\n", argv[0]);
        return 2;
    }
    const QImage zrodlo(QString::fromLocal8Bit(argv[1]));
    if (zrodlo.isNull()) {
        std::fprintf(stderr, "%s: cannot read the picture\n", argv[1]);
        return 1;
    }
    const QString katalog = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int rozmiar = QString::fromLocal8Bit(argv[i]).toInt();
        if (rozmiar <= 0) {
            std::fprintf(stderr, "%s: not a size\n", argv[i]);
            return 2;
        }
        const QImage obraz = rozmiar == zrodlo.width() && rozmiar == zrodlo.height()
                                 ? zrodlo
                                 : zrodlo.scaled(rozmiar, rozmiar, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QString plik = katalog + QStringLiteral("/%1.png").arg(rozmiar);
        if (!obraz.save(plik, "PNG")) {
            std::fprintf(stderr, "%s: cannot write\n", qPrintable(plik));
            return 1;
        }
    }
    return 0;
}
