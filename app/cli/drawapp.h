// The application object the drawing subcommands need for fonts and pictures.
#pragma once

#include <QGuiApplication>

#include <memory>

namespace zd::cli {

// A Qt application object for fonts, headless unless a platform was chosen; it lives as long
// as the command runs. Null when one exists already. useDisplay: the X display when there is
// one (OpenGL needs it; the headless platform has no context on most machines).
std::unique_ptr<QGuiApplication> MakeGuiApp(bool useDisplay = false);

}  // namespace zd::cli
