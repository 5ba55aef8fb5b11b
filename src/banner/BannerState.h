// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

// What the banner shows; the content widget repaints when any of it changes.
class BannerState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString emoji READ emoji WRITE setEmoji NOTIFY emojiChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY tintChanged)
public:
    // It starts with the check-mark emoji, the system green tint and an empty message.
    explicit BannerState(QObject* parent = nullptr);

    QString emoji() const { return emojiValue; }
    // An empty message makes the content lay out the emoji alone, with no text block.
    QString message() const { return messageValue; }
    QColor tint() const { return tintValue; }

    void setEmoji(const QString& value);
    void setMessage(const QString& value);
    void setTint(const QColor& value);

signals:
    // The signals carry no value; listeners read the getters again.
    void emojiChanged();
    void messageChanged();
    void tintChanged();

private:
    QString emojiValue;
    QString messageValue;
    QColor tintValue;
};
