#pragma once

#include <QString>

class QWidget;

// The About panel: the name and three credit lines, the first two links to the product site.
namespace AboutPanel {

// The credits as rich text, built anew on every call.
QString credits(const QString& productSiteHost);
void show(const QString& productSiteHost, QWidget* parent = nullptr);

} // namespace AboutPanel
