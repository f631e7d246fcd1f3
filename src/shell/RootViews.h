#pragma once

#include "shell/FrontScreen.h"

#include <string>

namespace pupitre {

// What the root screen and its screens ask of the screens the root creates. Each screen
// implements the views of its place; the root resolves them once when it places the screen
// (TypedView), and a screen other than a placeholder that lacks one is a wiring fault.

// The sign-in screen, initialised once the catalogue is loaded.
class SignInView {
public:
    virtual ~SignInView() = default;
    virtual void initEcranConnexion() = 0;
};

// The download screen: the whole configuration or the skin pictures.
class DownloadView {
public:
    virtual ~DownloadView() = default;
    virtual void getConfig(const std::string& command, const std::string& captionKey) = 0;
};

// A skinned element whose picture is reloaded at each screen switch (the top banner).
class RefreshableView {
public:
    virtual ~RefreshableView() = default;
    virtual void raffraichirSkin(const std::string& skinName, bool flag) = 0;
};

class StatusBarView {
public:
    virtual ~StatusBarView() = default;
    virtual void setTxtSalle(const std::string& text) = 0;
    virtual void removeTimer() = 0;
    // A message was read or deleted: the unread count is brought up to date at once.
    virtual void messagesChanged() = 0;
};

class AvMenuView {
public:
    virtual ~AvMenuView() = default;
    virtual void getExistanceSequences() = 0;
    virtual void selTitre() = 0;
    virtual void masqueSequences() = 0;
};

class DomMenuView {
public:
    virtual ~DomMenuView() = default;
    virtual void deSelTitre() = 0;
};

// What the home screen tells the menu bars when the room changes.
// The AV menu bar (`clipSequencesAV`).
class AvRoomChangeView {
public:
    virtual ~AvRoomChangeView() = default;
    virtual void surChangementDeSalle() = 0;
};

// The home-automation menu bar (`clipSequencesDOM`): reloads the room's sequences.
class DomRoomChangeView {
public:
    virtual ~DomRoomChangeView() = default;
    virtual void chargeSequenceDom() = 0;
};

// The single-remote view, asked to reload itself for the current activity.
class SingleRemoteView {
public:
    virtual ~SingleRemoteView() = default;
    virtual void chargeSrcDest() = 0;
};

} // namespace pupitre
