// Renders the program icon's drawing into a square PNG of the given size, for icon themes that want
// pixels beside the scalable picture. Usage: orvilane_render_icon DRAWING.svg SIZE OUTPUT.png
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fputs("usage: orvilane_render_icon DRAWING.svg SIZE OUTPUT.png\n", stderr);
        return 2;
    }
    QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
    const int size = QString::fromLocal8Bit(argv[2]).toInt();
    if (!drawing.isValid() || size <= 0) {
        std::fprintf(stderr, "orvilane_render_icon: cannot render %s at size %s\n", argv[1], argv[2]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // The icon is drawn pixel by pixel: without smoothing its edges stay as sharp as the drawing's.
        painter.setRenderHint(QPainter::Antialiasing, false);
        drawing.render(&painter, QRectF(0, 0, size, size));
    }
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "orvilane_render_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
