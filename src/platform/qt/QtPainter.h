#pragma once

#include "platform/display/Painter.h"

#include <QRectF>
#include <QString>

class QPainter;

namespace pupitre {

// Paints the display tree with a QPainter: pictures are QtPicture images, text uses the
// panel's fonts (QtFonts), simple formatted text goes through QTextDocument. Text sits below
// a 2-point gutter inside its box and never leaves the box.
class QtPainter : public display::Painter {
public:
    explicit QtPainter(QPainter& painter);

    void save() override;
    void restore() override;
    void translate(double dx, double dy) override;
    void scale(double sx, double sy) override;
    void multiplyOpacity(double alpha) override;
    void clipRect(const display::Rect& rect) override;

    void drawPicture(const Picture& picture, const display::Rect& target) override;
    void fillRect(const display::Rect& rect, display::Color color, double radius) override;
    void strokeRect(const display::Rect& rect, display::Color color, double lineWidth, double radius) override;
    void drawText(const display::Rect& box, const std::string& text, const display::TextFormat& format,
                  bool multiline, bool richText) override;
    double textWidth(const std::string& text, const display::TextFormat& format) const override;

    // The simple formatted text of the screens as QTextDocument reads it: a font size is in
    // pixels there, and in a multi-line field a line break in the text breaks the line.
    static QString breakAfterCommas(QString text);
    static QString toDocumentHtml(const std::string& markup, bool multiline);

private:
    void drawDocument(const QRectF& inner, const std::string& text, const display::TextFormat& format, bool multiline,
                      bool richText);

    QPainter& painter_;
};

} // namespace pupitre
