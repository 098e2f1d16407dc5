#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// The About panel: the application's icon, its name and three credit lines, the first two links to
// the product site.
namespace AboutPanel {

// The credits as rich text, built anew on every call.
QString credits(const QString& productSiteHost);
// Shows the panel (it deletes itself when closed) and returns it.
QMessageBox* show(const QString& productSiteHost, QWidget* parent = nullptr);

} // namespace AboutPanel
