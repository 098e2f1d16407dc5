#include "shell/LibraryChooser.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <utility>

namespace LibraryChooser {
std::optional<QString> ask(QWidget* parent, const std::vector<PlayerLibraries::Found>& found) {
    // A music folder and a library file need different choosers: ask which first.
    QMessageBox kind(QMessageBox::Question, QCoreApplication::translate("LibraryChooser", "Choose Library"),
                     found.empty() ? QCoreApplication::translate("LibraryChooser", "Is your library a folder of music files, or a library file "
                                        "exported from Music or iTunes?")
                                   : QCoreApplication::translate("LibraryChooser", "Use a music player's library, a folder of music files, or a "
                                        "library file exported from Music or iTunes?"),
                     QMessageBox::NoButton, parent);
    std::vector<std::pair<QAbstractButton*, QString>> players;
    for (const PlayerLibraries::Found& library : found) {
        players.emplace_back(kind.addButton(PlayerLibraries::describe(library), QMessageBox::AcceptRole), library.path);
    }
    QPushButton* folder = kind.addButton(QCoreApplication::translate("LibraryChooser", "Music Folder…"), QMessageBox::AcceptRole);
    QPushButton* file = kind.addButton(QCoreApplication::translate("LibraryChooser", "Library File…"), QMessageBox::AcceptRole);
    kind.addButton(QMessageBox::Cancel);
    kind.exec();
    for (const auto& [button, path] : players) {
        if (kind.clickedButton() == button) {
            return path;
        }
    }
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    QString chosen;
    if (kind.clickedButton() == folder) {
        chosen = QFileDialog::getExistingDirectory(parent, QCoreApplication::translate("LibraryChooser", "Choose Your Music Folder"), music);
    } else if (kind.clickedButton() == file) {
        chosen = QFileDialog::getOpenFileName(parent, QCoreApplication::translate("LibraryChooser", "Choose Your Library File"), music,
                                              QCoreApplication::translate("LibraryChooser", "Library files (*.xml);;All files (*)"));
    }
    return chosen.isEmpty() ? std::nullopt : std::optional(chosen);
}

} // namespace LibraryChooser
