#pragma once

#include <QUrl>

#include <functional>

// Opens folders, files and web pages with the desktop's handler.
namespace ZoDesktop {

// False when no handler could be started.
bool openUrl(const QUrl &url);

// Replaces the desktop's handler (tests record what would open); an empty
// function restores it.
using Opener = std::function<bool(const QUrl &url)>;
void setOpener(Opener opener);

} // namespace ZoDesktop
