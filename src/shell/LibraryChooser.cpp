/*
 * Finds the library's path in up to two steps: a modal box asks for the kind of source, then a
 * file chooser asks for the place. Picking a listed player ends after the first step, because its
 * path came with the list. The portal is tried before Qt's own dialogs, and both start in the
 * music folder. Cancelling either step gives nullopt.
 */
#include "shell/LibraryChooser.h"

#include "base/XdgPaths.h"
#include "shell/PortalFileChooser.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <utility>

namespace LibraryChooser {
std::optional<QString> ask(QWidget* parent, const std::vector<LibraryChoice>& found,
                           const PortalFileChooser& portal) {
    // A music folder and a library file need different choosers: ask which first.
    QMessageBox kind(QMessageBox::Question, QCoreApplication::translate("LibraryChooser", "Choose Library"),
                     found.empty() ? QCoreApplication::translate("LibraryChooser", "Is your library a folder of music files, or a library file "
                                        "exported from Music or iTunes?")
                                   : QCoreApplication::translate("LibraryChooser", "Use a music player's library, a folder of music files, or a "
                                        "library file exported from Music or iTunes?"),
                     QMessageBox::NoButton, parent);
    // The player buttons share one role with the folder and file buttons, so the pointer is what
    // tells them apart; each is kept with the path it stands for.
    std::vector<std::pair<QAbstractButton*, QString>> players;
    for (const LibraryChoice& library : found) {
        players.emplace_back(kind.addButton(library.description, QMessageBox::AcceptRole), library.path);
    }
    QPushButton* folder = kind.addButton(QCoreApplication::translate("LibraryChooser", "Music Folder…"), QMessageBox::AcceptRole);
    QPushButton* file = kind.addButton(QCoreApplication::translate("LibraryChooser", "Library File…"), QMessageBox::AcceptRole);
    kind.addButton(QMessageBox::Cancel);
    // Centred on the window it was asked from, where the window system lets it place itself: once
    // shown, when the box has its final size.
    if (parent && parent->isVisible()) {
        const QPoint centre = parent->frameGeometry().center();
        // The zero timer fires once exec() runs its event loop. The box is the timer's context, so
        // the call is dropped if the box is gone by then. A centre of (500, 400) and a 300 by 200
        // frame put the corner at (350, 300).
        QTimer::singleShot(0, &kind, [&kind, centre] {
            kind.move(centre - QPoint(kind.frameGeometry().width() / 2, kind.frameGeometry().height() / 2));
        });
    }
    kind.exec();
    for (const auto& [button, path] : players) {
        if (kind.clickedButton() == button) {
            return path;
        }
    }
    const QString music = XdgPaths::musicFolder();
    const bool wantsFolder = kind.clickedButton() == folder;
    // Cancel, or closing the box, matches neither button and ends here.
    if (!wantsFolder && kind.clickedButton() != file) {
        return std::nullopt;
    }
    const QString title = wantsFolder ? QCoreApplication::translate("LibraryChooser", "Choose Your Music Folder")
                                      : QCoreApplication::translate("LibraryChooser", "Choose Your Library File");
    const QString filters = QCoreApplication::translate("LibraryChooser", "Library files (*.xml);;All files (*)");
    // The desktop's own chooser where a portal runs; Qt's where none does, or it fails.
    const PortalFileChooser::Request request{wantsFolder ? PortalFileChooser::Kind::folder : PortalFileChooser::Kind::file,
                                             title, music, wantsFolder ? QString() : filters};
    QString chosen;
    // An empty string and nullopt differ here. Nullopt means the portal gave no answer, so Qt's
    // dialog opens; an empty string is an answer without a choice, and no second dialog may follow
    // it.
    if (const std::optional<QString> answered = portal.choose(request, parent)) {
        chosen = *answered;
    } else if (wantsFolder) {
        chosen = QFileDialog::getExistingDirectory(parent, title, music);
    } else {
        chosen = QFileDialog::getOpenFileName(parent, title, music, filters);
    }
    return chosen.isEmpty() ? std::nullopt : std::optional(chosen);
}

} // namespace LibraryChooser
