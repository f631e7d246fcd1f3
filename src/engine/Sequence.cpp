/*
 * Copies the containers into a document of its own and lists the steps from that copy, so the
 * nodes in steps_ stay valid as long as content_ does.
 */
#include "engine/Sequence.h"

#include "engine/CommandRecord.h"

namespace pupitre {

Sequence::Sequence(pugi::xml_node container) : Sequence(std::vector<pugi::xml_node>{container}) {}

Sequence::Sequence(const std::vector<pugi::xml_node>& containers) {
    auto document = std::make_shared<pugi::xml_document>();
    bool any = false;
    for (pugi::xml_node container : containers) {
        if (!container) continue;
        document->append_copy(container);
        any = true;
    }
    // Without a single usable node content_ stays unset, which is what absent() tests; a container
    // without any step still counts as present.
    if (!any) return;
    content_ = std::move(document);
    collectSteps();
}

void Sequence::collectSteps() {
    for (pugi::xml_node container : content_->children())
        for (pugi::xml_node step : container.children("Seq")) steps_.push_back(step);
}

bool Sequence::empty() const {
    if (!content_) return true;
    for (pugi::xml_node container : content_->children()) {
        for (pugi::xml_node child : container.children()) {
            if (child.type() == pugi::node_element) return false;
            // Comments and text also reach this test; text that trims to nothing leaves the
            // container empty.
            if (!CommandRecord::trim(child.value()).empty()) return false;
        }
    }
    return true;
}

pugi::xml_node Sequence::element() const { return content_ ? content_->first_child() : pugi::xml_node(); }

} // namespace pupitre
