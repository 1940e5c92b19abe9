#pragma once
// A titled panel that folds up to its header and unfolds with a short height animation. It holds
// one content widget, and a widget created as its child (by a form) becomes that content. Its
// height is always fixed: the header's when collapsed, header plus content (with its margins)
// when expanded. A box holding the "mainNavigator" widget changes without animation, hiding the
// navigator while collapsed.

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;

namespace Zenfa::GUI {

class cAnimationHelper;
class RollupHeaderWidget;

class RollupBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit RollupBox(QWidget* parent);
    ~RollupBox() override;

    QString text() const;
    void setText(const QString& text);
    bool IsExpanded() const { return expanded; }
    void SetContent(QWidget* content, bool deleteOld);
    QWidget* content() const { return contentWidget; }
    RollupHeaderWidget* header() const { return headerWidget; }
    QWidget* contentArea() const { return area; }
    QToolButton* menuButton() const { return menu; }
    cAnimationHelper* animation() const { return animator; }

    // Header minimum height, plus the content's minimum height (its size hint's height when the
    // minimum is 0) and the content area's vertical margins when there is a content.
    int expandedHeight() const;
    // Fixes the box's height, letting its native window (if any) shrink to it.
    void setBoxHeight(int h);

signals:
    void CheckClicked(bool checked);
    void expandChanged(bool expanded, bool animated);
    void expandClicked(bool expand);

public slots:
    void setChecked(bool checked);
    void doExpand(bool expand, bool animate);
    void doExpand(bool expand);
    void doRollup(bool rollup, bool animate);
    void doRollup(bool rollup);
    void OnExpandToggled(bool expand);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void childEvent(QChildEvent* e) override;

private:
    void placeContent();

    cAnimationHelper* animator = nullptr;
    QLabel* title = nullptr;
    QToolButton* expander = nullptr;
    QToolButton* menu = nullptr;
    RollupHeaderWidget* headerWidget = nullptr;
    QWidget* area = nullptr;
    QPointer<QWidget> contentWidget;
    QCheckBox* check = nullptr;
    bool expanded = false;
    bool animated = true;
    bool busy = false;
};

} // namespace Zenfa::GUI
