/*
 * Joins the placements of a pages file with the action catalogue to make one page document.
 * equipmentPage and activityPage fetch their index, look up the placements and leave the join to
 * build, which needs the catalogue too. The indexes are filled on first use and kept for the
 * builder's life, failed reads included, so seeing a later change to the files takes a new
 * builder. Nothing is locked, so a builder must not be shared between threads at work.
 */
#include "PageBuilder.h"

#include "PageStore.h"
#include "RemoteGrid.h"
#include "XmlText.h"

namespace pupitre::service {

// Passes on only the two error fields, since the failed file itself stays in the index for the
// next page that asks.
Loaded PageBuilder::failure(const Loaded& failed) {
    Loaded copy;
    copy.failedFile = failed.failedFile;
    copy.error = failed.error;
    return copy;
}

const PageBuilder::Indexed& PageBuilder::catalogue() {
    if (catalogue_) return *catalogue_;
    // The file is put in its final place before it is indexed, because the keys are views into its
    // text.
    catalogue_.emplace(Indexed{member_.load(PageStore::Catalogue), {}});
    // A key described twice counts as its last description.
    for (pugi::xml_node entry : catalogue_->file.root().children("Action"))
        catalogue_->byKey[entry.child("Kctn").text().get()] = entry;
    return *catalogue_;
}

const PageBuilder::Indexed& PageBuilder::equipmentPages() {
    if (equipmentPages_) return *equipmentPages_;
    equipmentPages_.emplace(Indexed{member_.load(PageStore::EquipmentPages), {}});
    // An equipment placed twice counts as its first placements.
    for (pugi::xml_node placements : equipmentPages_->file.root().children("Interface"))
        equipmentPages_->byKey.emplace(placements.attribute("KMtrl").value(), placements);
    return *equipmentPages_;
}

const PageBuilder::Indexed& PageBuilder::activityPages(const std::string& room) {
    auto found = activityPages_.find(room);
    if (found != activityPages_.end()) return found->second;
    // std::map keeps its elements in place, so references to earlier rooms, and the views inside
    // them, survive the adding of another room.
    Indexed& pages = activityPages_[room];
    pages.file = member_.loadOrEmpty(PageStore::activityPages(room), "InterfacesTU");
    for (pugi::xml_node placements : pages.file.root().children("InterfaceTU"))
        pages.byKey.emplace(placements.attribute("KThmtq").value(), placements);
    return pages;
}

Loaded PageBuilder::equipmentPage(const std::string& equipment) {
    const Indexed& pages = equipmentPages();
    if (!pages.file.ok()) return failure(pages.file);
    auto placements = pages.byKey.find(equipment);
    // Equipment without placements passes a null node, which has no children, so the result is an
    // empty Interface and not an error.
    return build(placements == pages.byKey.end() ? pugi::xml_node() : placements->second, Grid::Remote,
                 member_.path(PageStore::EquipmentPages));
}

Loaded PageBuilder::activityPage(const std::string& room, const std::string& theme) {
    const Indexed& pages = activityPages(room);
    if (!pages.file.ok()) return failure(pages.file);
    auto placements = pages.byKey.find(theme);
    return build(placements == pages.byKey.end() ? pugi::xml_node() : placements->second, Grid::Fine,
                 member_.path(PageStore::activityPages(room)));
}

Loaded PageBuilder::build(pugi::xml_node placements, Grid grid, const std::string& pagesFile) {
    const Indexed& actions = catalogue();
    if (!actions.file.ok()) return failure(actions.file);

    Loaded page;
    pugi::xml_node root = XmlText::newRoot(page.document, "Interface");
    for (pugi::xml_node place : placements.children("Place")) {
        auto it = actions.byKey.find(place.attribute("Kctn").value());
        std::string cell = place.attribute("PsMtrc").value();
        auto point = grid == Grid::Remote ? RemoteGrid::remote(cell) : RemoteGrid::fine(cell);
        // One bad placement fails the whole page. The error names the pages file, where the
        // placement stands, and the document keeps the actions already added, so callers must test
        // ok() before using it.
        if (it == actions.byKey.end() || !point) {
            page.failedFile = pagesFile;
            page.error = "placement of an unknown action or at an unknown position: " + cell;
            return page;
        }
        pugi::xml_node entry = it->second;
        pugi::xml_node action = root.append_child("Action");
        action.append_attribute("Page").set_value(place.attribute("Page").value());
        XmlText::setChild(action, "Kctn", XmlText::child(entry, "Kctn"));
        XmlText::setChild(action, "Pg", place.attribute("Page").value());
        XmlText::setChild(action, "KMtrl", XmlText::child(entry, "KMtrl"));
        XmlText::setChild(action, "PsMtrc", cell);
        XmlText::setChild(action, "PosX", point->x);
        XmlText::setChild(action, "PosY", point->y);
        for (pugi::xml_node field : entry.children()) {
            std::string_view name = field.name();
            // These two were written above and would otherwise appear twice; the other catalogue
            // fields follow in their own order.
            if (name != "Kctn" && name != "KMtrl") action.append_copy(field);
        }
    }
    return page;
}

} // namespace pupitre::service
