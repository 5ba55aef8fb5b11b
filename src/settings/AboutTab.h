// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The application's icon, name, a one-line description, the full version (selectable,
// to copy into a bug report) and a copyright line, centred on the page.
class AboutTab : public QWidget {
    Q_OBJECT
public:
    // iconPath: where the application icon is read from; the viewfinder symbol stands
    // in when nothing can be read there.
    explicit AboutTab(QWidget* parent = nullptr);
    explicit AboutTab(const QString& iconPath, QWidget* parent = nullptr);

    QLabel* icon() const { return iconLabel; }
    QLabel* version() const { return versionLabel; }
    bool showsApplicationIcon() const { return hasIcon; }

private:
    QLabel* iconLabel;
    QLabel* versionLabel;
    bool hasIcon = false;
};
