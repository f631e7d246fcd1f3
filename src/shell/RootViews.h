#pragma once

#include "shell/FrontScreen.h"

#include <string>

namespace pupitre {

// What the root screen asks of the screens it creates. Each screen implements the view of its
// role; the root finds it with dynamic_cast, so a screen without it is simply not asked.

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

// The single-remote view, asked to reload itself for the current activity.
class SingleRemoteView {
public:
    virtual ~SingleRemoteView() = default;
    virtual void chargeSrcDest() = 0;
};

} // namespace pupitre
