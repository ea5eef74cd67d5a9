// The application object the drawing subcommands need for fonts and pictures.
#pragma once

#include <QGuiApplication>
#include <QImage>

#include <memory>
#include <string>

namespace zd::cli {

// A Qt application object for fonts, headless unless a platform was chosen; it lives as long
// as the command runs. Null when one exists already. useDisplay: the X display when there is
// one (OpenGL needs it; the headless platform has no context on most machines).
std::unique_ptr<QGuiApplication> MakeGuiApp(bool useDisplay = false);

// Writes img as a PNG file, encoded in memory first and then written whole or not at all
// (quality: Qt's PNG quality, -1 its default). Returns 0, or prints one line and returns 1.
int WritePngFile(const QImage& img, const std::string& file, int quality = -1);

}  // namespace zd::cli
