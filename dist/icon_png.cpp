// Renders the application icon (an SVG file) to square PNG pictures for the icon theme:
//   zodiarch-icon-png ICON.svg OUTDIR SIZE...  ->  OUTDIR/SIZExSIZE/apps/zodiarch.png
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: zodiarch-icon-png ICON.svg OUTDIR SIZE...\n");
        return 2;
    }
    // Set before QGuiApplication exists, so rendering needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "cannot read the icon %s\n", argv[1]);
        return 1;
    }
    // Sizes are handled in order; a bad size stops the run after earlier ones were written.
    for (int i = 3; i < argc; ++i) {
        // A non-number gives 0, which the range test rejects with exit code 2.
        const int size = QString(argv[i]).toInt();
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "bad size: %s\n", argv[i]);
            return 2;
        }
        QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so the background is cleared before painting.
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(0, 0, size, size));
        p.end();
        // Both %2 take the size: OUTDIR "icons" and size 48 give "icons/48x48/apps".
        const QString dir = QString("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        if (!QDir().mkpath(dir) || !img.save(dir + "/zodiarch.png")) {
            std::fprintf(stderr, "cannot write %s/zodiarch.png\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
