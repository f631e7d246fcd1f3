#pragma once

#include <pugixml.hpp>

#include <memory>
#include <vector>

namespace pupitre {

// What callers hand the engine as `maSequenceAV` / `maSequenceDOM`: a copy of one container
// element (a `Sequences` element, a `GrpCmd` element, the command record of a single command)
// or of a list of them (the `SeqDom` elements of a master sequence). The steps are the `Seq`
// children of the containers, in document order. The copy is taken when the value is made, so
// the caller's document may change or go away afterwards. Copies of a Sequence share the same
// immutable content.
//
//   engine.maSequenceAV = Sequence(action.child("Sequences"));
//   engine.maSequenceDOM = Sequence(groupe);           // a GrpCmd element
//   engine.maSequenceDOM = Sequence({seqDom1, seqDom2}); // a list
//   engine.maSequenceAV = Sequence(record);            // then AV_Commande()
//   engine.maSequenceDOM = Sequence();                 // none
class Sequence {
public:
    // No sequence at all.
    Sequence() = default;
    // A null node gives no sequence.
    explicit Sequence(pugi::xml_node container);
    explicit Sequence(const std::vector<pugi::xml_node>& containers);

    bool absent() const { return !content_; }
    // Absent, or its text is "": containers without any content (no child elements, no text).
    bool empty() const;
    std::size_t size() const { return steps_.size(); }
    pugi::xml_node step(std::size_t index) const { return index < steps_.size() ? steps_[index] : pugi::xml_node(); }
    // The first container itself: the command record handed to AV_Commande.
    pugi::xml_node element() const;

private:
    void collectSteps();

    std::shared_ptr<pugi::xml_document> content_;
    std::vector<pugi::xml_node> steps_;
};

} // namespace pupitre
