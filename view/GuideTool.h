#pragma once
// The base of the image-view tool that edits guidelines. It works on the guideline list of its
// image window's overlays and hands every finished change to its owner through CommitGuides,
// which turns it into an undoable document change. So far the base holds its window and the
// mode it was built in; the editing itself comes with the tool.

#include <QObject>
#include <QString>

namespace Zenfa::DataView {

class ImageWindow;

class GuideTool : public QObject {
    Q_OBJECT
public:
    // mode 1: built for ruler drags.
    explicit GuideTool(int mode = 1, QObject* parent = nullptr);
    ~GuideTool() override;

    // Records the overlays' current guideline list as a document change named name.
    virtual void CommitGuides(const QString& name) = 0;

    // Ends any drag and forgets the window.
    void Detach();
    void SetImageWindow(ImageWindow* window) { m_window = window; }
    ImageWindow* Window() const { return m_window; }
    int Mode() const { return m_mode; }

private:
    ImageWindow* m_window = nullptr;
    int m_mode = 1;
};

} // namespace Zenfa::DataView
