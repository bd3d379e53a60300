#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

#include <functional>

class CResourceModule;

// A text label that opens its link with the desktop's default handler when clicked: blue
// and underlined until a click succeeds, purple afterwards, a hand cursor over it and a beep
// when nothing could open the link. A label showing a picture keeps its own look.
class CStaticLink : public QLabel {
    Q_OBJECT
public:
    using Opener = std::function<bool(const QString& target)>;

    static constexpr QRgb kUnvisitedColor = 0xff0000ffu; // RGB(0, 0, 255)
    static constexpr QRgb kVisitedColor = 0xff800080u;   // RGB(128, 0, 128)

    // `module` (may be null) supplies the link of an empty `link` by the control's id.
    explicit CStaticLink(const QString& link = {}, const CResourceModule* module = nullptr,
                         QWidget* parent = nullptr);

    // Puts a new link in place of `label` (a control of a dialog template): same name, text,
    // picture, alignment and place in the layout; `label` is deleted. Returns the link.
    static CStaticLink* Attach(QLabel* label, const CResourceModule* module = nullptr);

    QString Link() const { return link; }
    void SetLink(const QString& target) { link = target; }
    QColor Color() const { return color; }
    // Replaces the desktop's handler (tests record the targets instead).
    void SetOpener(Opener newOpener) { opener = std::move(newOpener); }

    // What a left click does: open the link (or the fallback text); false when there was
    // nothing to open or the handler refused it.
    bool Follow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyLook();
    bool ShowsText() const;

    QString link;
    QColor color{kUnvisitedColor};
    const CResourceModule* module;
    Opener opener;
};
