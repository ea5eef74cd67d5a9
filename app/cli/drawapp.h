// The application object the drawing subcommands need for fonts and pictures.
#pragma once

#include <QGuiApplication>

#include <memory>

namespace zd::cli {

// A Qt application object for fonts, headless unless a platform was chosen; it lives as long
// as the command runs. Null when one exists already.
std::unique_ptr<QGuiApplication> MakeGuiApp();

}  // namespace zd::cli
