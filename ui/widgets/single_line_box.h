// The single-line boxes of every window: each holds one line, as the
// Windows edit box does, and at most as many characters as that box holds
// by default, which no name, password or number reaches. Text that arrives
// with line breaks (pasted, dropped, set by the program) keeps only what
// comes before the first break; a paste too long for the box is cut, and the
// box says so.
#pragma once

#include <QLineEdit>
#include <QRect>

#include <optional>

class QMimeData;

namespace orvane::ui {

class Messages;

class SingleLineBox : public QLineEdit {
    Q_OBJECT

public:
    // Windows' edit control holds 32 767 characters unless told otherwise.
    static constexpr int MaxLength = 32767;

    explicit SingleLineBox(QWidget* parent = nullptr);

signals:
    // A paste or drop was cut to what the box holds; message says how much.
    void cut(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // What to tell the operator after text is pasted where the box is now,
    // if the box cannot take its first line whole.
    std::optional<QString> cutBy(const QString& pasted) const;
};

// A single-line box named and placed in twips.
SingleLineBox* AddLineEdit(QWidget* parent, const char* name, const QRect& twips);

// Every single-line box in the window reports a cut paste as a message
// owned by the window.
void ReportCutPastes(QWidget* window, Messages& messages);

}  // namespace orvane::ui
