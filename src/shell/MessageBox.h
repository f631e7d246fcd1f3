#pragma once

namespace pupitre {

class mcMessage;

// The user message box (`MessageUtilisateur`), which the root owns and keeps above everything;
// screens reach it through here once the root is built.
class MessageBox {
public:
    void attach(mcMessage& box) { box_ = &box; }
    bool attached() const { return box_ != nullptr; }
    mcMessage* operator->() const { return box_; }
    mcMessage& operator*() const { return *box_; }

private:
    mcMessage* box_ = nullptr;
};

} // namespace pupitre
