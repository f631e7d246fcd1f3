/*
 * Draws small display trees through the Qt renderer and checks the resulting pixels, at several
 * image sizes and for text in tight boxes. The scene tests share a fixture whose positions are
 * chosen so that expected stage points can be worked out by hand; one of them also feeds mouse,
 * key and touch events to a real window and follows them back into the tree. The text tests build
 * a fresh stage for each drawing and either compare two drawings or measure where the bright
 * pixels lie.
 */
#include "support/WaitUntil.h"

#include "platform/display/PictureElement.h"
#include "platform/display/RectElement.h"
#include "platform/display/Stage.h"
#include "platform/display/TextInput.h"
#include "platform/display/TextField.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtPictures.h"
#include "platform/qt/QtRenderer.h"
#include "platform/qt/QtStorage.h"
#include "platform/qt/QtWindow.h"
#include "setup/OutlinedButton.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pupitre;
using namespace pupitre::display;

namespace {

// Every surface has a colour of its own, so one sampled pixel tells whether picture, viewport
// square, stage or letterbox bar was drawn there.
const QColor Red(255, 0, 0), Blue(0, 0, 255), Yellow(255, 255, 0);
const QColor StageColour(0, 160, 0), Bars(255, 0, 255);

// A stage holding a picture from the private storage, red on its left half and blue on its
// right, inside a scaled screen; and a viewport that clips a yellow square reaching past it.
class SnapshotScene : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QImage png(40, 30, QImage::Format_RGB32);
        png.fill(Red);
        for (int y = 0; y < 30; ++y)
            for (int x = 20; x < 40; ++x) png.setPixelColor(x, y, Blue);
        ASSERT_TRUE(QDir(dir.path()).mkpath("skin"));
        ASSERT_TRUE(png.save(dir.filePath("skin/mcTest.png"), "PNG"));

        // Storage and loader live only until the end of SetUp; the element goes on using the
        // loaded picture after both are gone.
        QtStorage storage(dir.path());
        QtPictures pictures(storage);
        // Empty until the callback has run, which lets the wait below tell "no answer yet" from a
        // failed load.
        std::optional<PictureResult> loaded;
        pictures.load("skin/mcTest.png", [&](const PictureResult& r) { loaded = r; });
        ASSERT_TRUE(test::waitUntil([&] { return loaded.has_value(); }));
        ASSERT_TRUE(loaded->ok) << loaded->error;

        // The offset and the scale add up to the bounds the tests expect: x = 200 + 50 * 2 = 300,
        // y = 100 + 25 * 2 = 150, and 40 by 30 pixels become 80 by 60 stage units.
        auto* screen = stage.add<Element>("screen");
        screen->setPosition(200, 100);
        screen->setScale(2, 2);
        picture = screen->add<PictureElement>("picture");
        picture->setPosition(50, 25);
        picture->setPicture(loaded->picture);

        auto* viewport =
            stage.add<RectElement>("viewport", Rect{0, 0, 100, 100}, Color{0xFFFFFF}, std::nullopt, 1, 0);
        viewport->setPosition(600, 400);
        viewport->setClipChildren(true);
        // The square covers 650 to 750 across and 450 to 550 down, but the viewport ends at 700
        // and 500, so only its top-left quarter may show.
        auto* square = viewport->add<RectElement>("square", Rect{0, 0, 100, 100}, Color{0xFFFF00});
        square->setPosition(50, 50);

        renderer.setBackground(StageColour);
        renderer.setLetterbox(Bars);
    }

    // The colour at a stage point of an image rendered at `size`.
    static QColor at(const QImage& image, Point stagePoint) {
        // Goes through the renderer's own viewport, so one stage point serves every image size. At
        // 640 by 750 the stage starts at y 187.5 with a scale of 0.5: stage point (308, 158) is
        // read at pixel (154, 266).
        QRectF v = QtRenderer::viewport(QSizeF(image.size()));
        double k = v.width() / Stage::Width;
        return image.pixelColor(int(v.x() + stagePoint.x * k), int(v.y() + stagePoint.y * k));
    }

    QTemporaryDir dir;
    Stage stage;
    PictureElement* picture = nullptr;
    QtRenderer renderer;
};

TEST_F(SnapshotScene, PicturePixelsAreWhereTheTreeSaysAtEverySize) {
    const Rect g = picture->globalBounds();
    ASSERT_EQ(g.x, 300);
    ASSERT_EQ(g.y, 150);
    ASSERT_EQ(g.width, 80);
    ASSERT_EQ(g.height, 60);

    // Scales of 1, 0.5, 1 and 1.5; the second size has bars above and below, the third at the
    // sides.
    for (QSize size : {QSize(1280, 750), QSize(640, 750), QSize(2560, 750), QSize(1920, 1125)}) {
        const QImage image = renderer.render(stage, size);
        ASSERT_EQ(image.size(), size);
        const auto where = [&](Point p) { return std::to_string(size.width()) + " at " + std::to_string(p.x); };
        // The points keep at least 8 stage units from an edge, still 4 pixels at the half scale,
        // so smoothing along an edge does not decide the result.
        for (auto [point, colour] : std::initializer_list<std::pair<Point, QColor>>{
                 {{g.x + 8, g.y + 8}, Red},                    // near the top-left corner
                 {{g.x + g.width / 4, g.bottom() - 8}, Red},   // left half
                 {{g.right() - 8, g.y + g.height / 2}, Blue},  // right half
                 {{g.x - 8, g.y + 8}, StageColour},            // just left of the picture
                 {{g.x + 8, g.bottom() + 8}, StageColour},     // just below it
                 {{680, 480}, Yellow},                         // inside the viewport
                 {{740, 480}, StageColour},                    // the clipped part of the square
                 {{640, 440}, QColor(255, 255, 255)},          // the viewport itself
             })
            EXPECT_EQ(at(image, point), colour) << where(point);
    }
}

TEST_F(SnapshotScene, OtherAspectRatiosAreLetterboxed) {
    const QImage tall = renderer.render(stage, QSize(640, 750)); // the stage is 640 by 375 in it
    // The stage takes rows 187.5 to 562.5, so rows 5 and 744 fall in the bars and row 550 is still
    // on the stage.
    EXPECT_EQ(tall.pixelColor(320, 5), Bars);
    EXPECT_EQ(tall.pixelColor(320, 744), Bars);
    EXPECT_EQ(tall.pixelColor(5, 200), StageColour);
    EXPECT_EQ(tall.pixelColor(634, 550), StageColour);

    const QImage wide = renderer.render(stage, QSize(2560, 750)); // 1280 by 750 in the middle
    // The side bars are (2560 - 1280) / 2 = 640 wide: column 639 is the last of the left bar, 640
    // the first of the stage and 1920 the first of the right bar.
    EXPECT_EQ(wide.pixelColor(639, 375), Bars);
    EXPECT_EQ(wide.pixelColor(640, 375), StageColour);
    EXPECT_EQ(wide.pixelColor(1920, 375), Bars);
    EXPECT_EQ(wide.pixelColor(640 + 310, 160), Red);

    // The way back from pixels to stage units has to undo the same offset, or a press would land
    // beside what is drawn.
    const Point back = QtRenderer::toStage(QPointF(640 + 310, 160), QSizeF(2560, 750));
    EXPECT_DOUBLE_EQ(back.x, 310);
    EXPECT_DOUBLE_EQ(back.y, 160);
    // (5 - 187.5) / 0.5 gives -365: points in a bar are not clamped to the stage edge.
    EXPECT_LT(QtRenderer::toStage(QPointF(320, 5), QSizeF(640, 750)).y, 0); // a bar is off the stage
}

TEST_F(SnapshotScene, SnapshotFileIsAPngOfTheRequestedSize) {
    // SetUp makes only the "skin" directory, so saving has to create out/demo itself.
    const QString file = dir.filePath("out/demo/first.png");
    ASSERT_TRUE(renderer.saveSnapshot(stage, file));
    QImage back(file, "PNG");
    ASSERT_EQ(back.size(), QSize(1280, 750));
    EXPECT_EQ(back.pixelColor(310, 160), Red);
    // Here a regular file stands where a directory is needed, so the save cannot succeed and must
    // report it.
    EXPECT_FALSE(renderer.saveSnapshot(stage, dir.filePath("skin/mcTest.png/inside.png")));
}

TEST_F(SnapshotScene, WindowMapsPointerAndKeysAndPaintsWhenDirty) {
    QtWindow window(stage);
    window.resize(640, 750); // letterboxed: the stage is 640 by 375 from y 187.5
    window.show();
    // The first paint has to be over before any input, or the later check for a repaint could be
    // met by this one.
    ASSERT_TRUE(test::waitUntil([&] { return window.isExposed() && !stage.dirty(); }));

    std::vector<std::string> seen;
    // The handlers write into seen by reference and stay attached for the touch part further down.
    picture->on(EventType::Press, [&](Event& e) { seen.push_back("press " + std::to_string(int(e.stagePoint.x))); });
    picture->on(EventType::Release, [&](Event&) { seen.push_back("release"); });
    auto* input = stage.add<TextInput>("TxtPseudo");
    input->setPosition(0, 0);
    // Window pixels for stage points: (310, 160) becomes (155, 267.5) and (20, 10) becomes (10,
    // 192.5).
    const QPointF onPicture(310 * 0.5, 187.5 + 160 * 0.5);
    const QPointF onInput(20 * 0.5, 187.5 + 10 * 0.5);
    // sendEvent delivers before it returns, so results can be checked at once. On a release the
    // left button is named as the cause but is no longer among the buttons held.
    auto mouse = [&](QEvent::Type type, QPointF p) {
        QMouseEvent e(type, p, window.mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &e);
    };
    auto key = [&](int code, const QString& text) {
        QKeyEvent e(QEvent::KeyPress, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&window, &e);
    };

    mouse(QEvent::MouseButtonPress, onPicture);
    mouse(QEvent::MouseButtonRelease, onPicture);
    EXPECT_EQ(seen, (std::vector<std::string>{"press 310", "release"}));

    mouse(QEvent::MouseButtonPress, onInput);
    mouse(QEvent::MouseButtonRelease, onInput);
    ASSERT_EQ(stage.focus(), input);
    // "jo" is typed, Tab adds nothing, Backspace takes the "o" away and "e" follows, which leaves
    // "je".
    key(Qt::Key_J, "j");
    key(Qt::Key_O, "o");
    key(Qt::Key_Tab, "\t"); // control characters type nothing
    key(Qt::Key_Backspace, "\b");
    key(Qt::Key_E, "e");
    EXPECT_EQ(input->textContent(), "je");
    // With | as the caret: Home gives |je, "x" gives x|je, Delete gives x|e, End gives xe|, Left
    // gives x|e and "s" gives xs|e.
    key(Qt::Key_Home, "");
    key(Qt::Key_X, "x");
    key(Qt::Key_Delete, "");
    key(Qt::Key_End, "");
    key(Qt::Key_Left, "");
    key(Qt::Key_S, "s");
    EXPECT_EQ(input->textContent(), "xse") << "the caret follows Home, Delete, End and Left";

    EXPECT_TRUE(stage.dirty());
    EXPECT_TRUE(test::waitUntil([&] { return !stage.dirty(); })); // repainted

    // A finger: down on the picture, across to the left, up. A second finger meanwhile is ignored.
    seen.clear();
    picture->on(EventType::Swipe, [&](Event& e) { seen.push_back("swipe " + std::to_string(e.offsetX)); });
    // A touch event has to name its device; this one is a touch screen that reports positions for
    // up to 5 fingers.
    QPointingDevice screen("panel", 7, QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                           QInputDevice::Capability::Position, 5, 0);
    // One finger of an event, its position in window pixels.
    struct Finger {
        int id;
        QEventPoint::State state;
        QPointF at;
    };
    auto touch = [&](QEvent::Type type, std::initializer_list<Finger> fingers) {
        QList<QEventPoint> points;
        for (const Finger& f : fingers) points.append(QEventPoint(f.id, f.state, f.at, window.mapToGlobal(f.at)));
        QTouchEvent e(type, &screen, Qt::NoModifier, points);
        QCoreApplication::sendEvent(&window, &e);
    };
    // 100 pixels are 200 stage units here: the finger ends at stage x 110, well outside the
    // picture, which starts at 300.
    const QPointF left(onPicture.x() - 100, onPicture.y());
    touch(QEvent::TouchBegin, {{1, QEventPoint::Pressed, onPicture}});
    // One event carries both fingers, so the window has to tell them apart by id and not by the
    // event's type.
    touch(QEvent::TouchUpdate, {{1, QEventPoint::Updated, left}, {2, QEventPoint::Pressed, onInput}});
    touch(QEvent::TouchEnd, {{1, QEventPoint::Released, left}, {2, QEventPoint::Released, onInput}});
    // The drag ends as a swipe in place of a release, and the second finger leaves no trace in the
    // picture's events.
    EXPECT_EQ(seen, (std::vector<std::string>{"press 310", "swipe -1"}));
    EXPECT_FALSE(stage.pointerIsDown());
}

// A caption zone is 1.3 times its font size tall, some labels only as tall as the font: letters
// with descenders keep their bottom rows, drawn exactly as in a box with room to spare.
TEST(SnapshotText, DescendersAreNotClippedByTheZone) {
    QtRenderer renderer;
    renderer.setBackground(QColor(0, 0, 0));
    // Between the two drawings compared below only the zone's height differs, so a differing pixel
    // comes from the height.
    auto render = [&](double size, double y, double height) {
        Stage stage;
        auto* zone = stage.add<TextField>("Txt1", "gypjq Qy");
        TextFormat format;
        format.size = size;
        format.color = 0xFFFFFF;
        zone->setFormat(format);
        zone->setSize(300, height);
        zone->setPosition(50, y);
        return renderer.render(stage, QSize(1280, 750));
    };
    // Fractional positions are tried as well, because rounding the zone's bottom edge could cost a
    // row at one position and not at another.
    for (double size : {14.0, 15.0, 16.0, 20.0})
        for (double y : {100.0, 100.4, 100.7})
            for (double tight : {1.3, 1.0}) {
                // At size 20 the tight zone is 26 or 20 units tall and the roomy one 60.
                const QImage zone = render(size, y, size * tight), roomy = render(size, y, size * 3);
                // -1 stands for "no row differs"; otherwise the two values give the range of rows
                // for the failure message.
                int first = -1, last = -1;
                for (int row = 0; row < zone.height(); ++row)
                    for (int x = 0; x < zone.width(); ++x)
                        if (zone.pixel(x, row) != roomy.pixel(x, row)) {
                            if (first < 0) first = row;
                            last = row;
                            // One differing pixel settles the row, so the scan goes on with the
                            // next one.
                            break;
                        }
                EXPECT_EQ(first, -1) << "size " << size << " in " << tight << " of it at y " << y << ": rows "
                                     << first << " to " << last << " differ";
            }
}

// The message box's text sits in the middle of its band, however many lines it has.
TEST(SnapshotText, MessageTextIsCentredInItsBand) {
    QtRenderer renderer;
    renderer.setBackground(QColor(0, 0, 0));
    // One message of a single line and one with a "\r" inside, so that both line counts are held
    // to the same middle.
    for (const char* message : {"Pas de réseau", "Une ligne\rpuis une autre"}) {
        Stage stage;
        auto* field = stage.add<TextField>("TxtAction", message);
        TextFormat format;
        format.size = 26;
        format.color = 0xFFFFFF;
        format.align = Align::Center;
        format.valign = VAlign::Middle;
        field->setFormat(format);
        field->setMultiline(true);
        // The band runs from 295 to 455, which puts its middle at 375.
        field->setSize(1280, 160);
        field->setPosition(0, 295);
        const QImage image = renderer.render(stage, QSize(1280, 750));
        int top = -1, bottom = -1;
        for (int row = 0; row < image.height(); ++row)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, row)) > 128) {
                    if (top < 0) top = row;
                    bottom = row;
                    break;
                }
        // Also catches a message that was not drawn at all, as top is then still -1.
        ASSERT_GE(top, 295) << message;
        // The 6 units of tolerance are needed because ink is measured, and letters do not reach
        // equally far above and below the middle of their line.
        EXPECT_NEAR((top + bottom) / 2.0, 295 + 80, 6) << message << ": ink from " << top << " to " << bottom;
    }
}

// A set-up button's caption fits the button: a long one is drawn smaller, whole, with the
// margin it would have had; a short one keeps its size.
TEST(SnapshotText, LongButtonCaptionsShrinkToFit) {
    QtRenderer renderer;
    renderer.setBackground(QColor(0, 0, 0));
    for (const char* caption : {"Télécharger une copie locale", "Utiliser le service en ligne", "ENGLISH",
                                "Un libellé de bouton beaucoup trop long pour sa place"}) {
        Stage stage;
        auto* button = stage.add<OutlinedButton>("mcModeDeconnecte", caption);
        button->setPosition(400, 300);
        const QImage image = renderer.render(stage, QSize(1280, 750));
        // White ink of the caption inside the frame's stroke.
        int left = -1, right = -1;
        for (int x = 400 + 4; x < 400 + int(OutlinedButton::Width) - 4; ++x)
            for (int y = 300 + 6; y < 300 + int(OutlinedButton::Height) - 6; ++y)
                if (qGray(image.pixel(x, y)) > 170) {
                    if (left < 0) left = x;
                    right = x;
                    break;
                }
        // The first scan leaves a column at its first bright pixel and so gives no reliable rows;
        // the vertical extent takes a second scan, row by row.
        int top = -1, bottom = -1;
        for (int y = 300 + 6; y < 300 + int(OutlinedButton::Height) - 6; ++y)
            for (int x = 400 + 4; x < 400 + int(OutlinedButton::Width) - 4; ++x)
                if (qGray(image.pixel(x, y)) > 170) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
        // Without any ink left stays -1, and the figures below would mean nothing.
        ASSERT_GE(left, 0) << caption;
        EXPECT_NEAR((top + bottom) / 2.0, 300 + OutlinedButton::Height / 2, 5) << caption << ": level in the button";
        // The caption's zone starts 8 units inside the button, at 408; ink from 410 on shows that
        // the text does not touch the zone's edge.
        EXPECT_GE(left, 400 + 8 + 2) << caption << ": the caption reaches the left edge of its zone";
        EXPECT_LE(right, 400 + int(OutlinedButton::Width) - 8 - 3) << caption << ": it reaches the right edge";
        EXPECT_NEAR((left + right) / 2.0, 400 + OutlinedButton::Width / 2, 3) << caption << ": centred";
    }
}

} // namespace

// A code wraps after a comma, never inside a number: its first line is drawn exactly as the
// first groups alone.
TEST(SnapshotText, CodesWrapAfterACommaOnly) {
    QtRenderer renderer;
    renderer.setBackground(QColor(0, 0, 0));
    TextFormat format;
    format.size = 18;
    format.color = 0xFFFFFF;
    // Room for "1111,2222,33": a break anywhere would leave "33" on the first line.
    const double firstLine = std::ceil(QtFonts().measure("1111,2222,33", "Arial", 18, 0, 0).width) + 6;
    // Each call has its own stage, so the two drawings share nothing but the format and the width.
    auto render = [&](const char* text) {
        Stage stage;
        auto* field = stage.add<TextField>("TxtCode", text);
        field->setFormat(format);
        field->setMultiline(true);
        field->setSize(firstLine, 200);
        field->setPosition(40, 40);
        return renderer.render(stage, QSize(1280, 750));
    };
    // The second text is what the first line should hold. Had "33" stayed on that line, the
    // drawings would differ within it.
    const QImage code = render("1111,2222,3333,4444"), start = render("1111,2222,");
    // 18 * 1.3 is 23.4, cut to 23, so the first line's rows end before 63.
    const int lineBottom = 40 + int(18 * 1.3);
    for (int row = 0; row < lineBottom; ++row)
        for (int x = 0; x < 40 + int(firstLine); ++x)
            ASSERT_EQ(code.pixel(x, row), start.pixel(x, row)) << "first line differs at " << x << "," << row;
    bool secondLine = false;
    // Starts 2 rows below the first line, so its lowest pixels are not taken for a second line;
    // both loops stop at the first bright pixel.
    for (int row = lineBottom + 2; row < 120 && !secondLine; ++row)
        for (int x = 40; x < 40 + int(firstLine) && !secondLine; ++x) secondLine = qGray(code.pixel(x, row)) > 128;
    EXPECT_TRUE(secondLine) << "the rest goes to a second line";
}
