// pupitre-skin --data DIR
// Draws every picture of the demo skins into the data folder: for each member folder that has a
// "pictures.json", the pictures of each skin ("skins/<KSkin>/img/<element>.png", sizes from that
// skin's "skin.xml") and the member's own pictures (advanced actions, personalised activities).
#include "SkinPainter.h"

#include <QDir>
#include <QFile>
#include "platform/qt/RuntimeDirectory.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <pugixml.hpp>

#include <cstdio>

namespace {

bool save(const QImage& image, const QString& path) {
    // QImage::save does not create folders, so the path is made first. If that fails, the save
    // fails too and is reported below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
    return false;
}

// Stops at the first failure and returns false; pictures already written stay on disk.
bool paintSkin(const QDir& member, const QString& skinKey, const QJsonObject& skinPlan, const QJsonObject& icons) {
    QString skinFile = member.filePath("skins/" + skinKey + "/skin.xml");
    pugi::xml_document skin;
    if (!skin.load_file(skinFile.toLocal8Bit().constData())) {
        std::fprintf(stderr, "cannot read %s\n", skinFile.toLocal8Bit().constData());
        return false;
    }
    SkinStyle style;
    // Set the accent before building the painter, which keeps its own copy of the style.
    style.accent = QColor(skinPlan.value("accent").toString());
    SkinPainter painter(style);
    // With no matching platform, pugixml returns an empty node; the loop then runs zero times and
    // the skin counts as done with 0 pictures.
    pugi::xml_node platform = skin.document_element().find_child_by_attribute("PlateForme", "ref", "Android");
    int count = 0;
    for (pugi::xml_node entry : platform.children("Skin")) {
        QString name = entry.attribute("ref").value();
        // as_int() gives 0 for a missing node or attribute, so an entry without dimensions is
        // skipped by the size test.
        int width = entry.child("dimension").attribute("largeur").as_int();
        int height = entry.child("dimension").attribute("hauteur").as_int();
        if (width <= 0 || height <= 0) continue; // a text style only ("mcLbl1")
        QString icon = icons.value(name).toString();
        // These are the names that SkinPainter::paint() sends to its action button branch, the one
        // that needs an icon from the plan. Keep both lists in step when adding a kind of element.
        bool isAction = !name.startsWith("mcFond") && !name.startsWith("mcBtn") && !name.startsWith("mcTitre") &&
                        !name.startsWith("mcCurseur") && name != "mcLogoQOR";
        if (isAction && icon.isEmpty()) {
            std::fprintf(stderr, "no icon for the action button %s\n", name.toLocal8Bit().constData());
            return false;
        }
        QString path = member.filePath("skins/" + skinKey + "/img/" + name + ".png");
        if (!save(painter.paint(name, width, height, icon), path)) return false;
        ++count;
    }
    std::printf("skin %s: %d pictures\n", skinKey.toLocal8Bit().constData(), count);
    return true;
}

bool paintMemberPictures(const QDir& member, const QJsonObject& plan) {
    SkinStyle style;
    // The default colour applies when the plan has no "memberAccent" string.
    style.accent = QColor(plan.value("memberAccent").toString("#35C2F0"));
    SkinPainter painter(style);
    for (const QJsonValue& value : plan.value("memberPictures").toArray()) {
        QJsonObject picture = value.toObject();
        int width = picture.value("width").toInt();
        int height = picture.value("height").toInt();
        QString icon = picture.value("icon").toString();
        // The empty name matches no test in paint(), so it selects the action button, and the
        // final true gives it the thicker accent ring. Skin pictures leave that flag false.
        QImage image = picture.value("kind").toString() == "activity" ? painter.paintActivity(width, height, icon)
                                                                       : painter.paint({}, width, height, icon, true);
        // The "file" value is taken relative to the member folder.
        if (!save(image, member.filePath(picture.value("file").toString()))) return false;
    }
    return true;
}

bool paintMember(const QDir& member) {
    QFile planFile(member.filePath("pictures.json"));
    // A folder without a readable plan counts as success, so main() goes on to the next one.
    if (!planFile.open(QIODevice::ReadOnly)) return true; // not a member folder with pictures
    QJsonObject plan = QJsonDocument::fromJson(planFile.readAll()).object();
    QJsonObject skins = plan.value("skins").toObject();
    QJsonObject icons = plan.value("icons").toObject();
    // Skins come before the member's own pictures, and one failed skin ends the work for this
    // member.
    for (auto it = skins.begin(); it != skins.end(); ++it)
        if (!paintSkin(member, it.key(), it.value().toObject(), icons)) return false;
    return paintMemberPictures(member, plan);
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is built, so this must come first.
    // "offscreen" needs no display, and a value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    pupitre::qt::ensureRuntimeDirectory();
    // Drawing the logo text uses fonts, which need a live QGuiApplication even though no window is
    // opened.
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    // The three entries are the program name, the option and the folder. Wrong usage exits with 2,
    // a missing folder or failed picture with 1.
    if (args.size() != 3 || args[1] != "--data") {
        std::fprintf(stderr, "usage: pupitre-skin --data DIR\n");
        return 2;
    }
    QDir data(args[2]);
    if (!data.exists()) {
        std::fprintf(stderr, "no data folder %s\n", args[2].toLocal8Bit().constData());
        return 1;
    }
    // Only direct subfolders are visited, and the first failing member ends the run.
    for (const QString& entry : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (!paintMember(QDir(data.filePath(entry)))) return 1;
    return 0;
}
