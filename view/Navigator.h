#pragma once
// The navigator: a small view of the whole image beside the image window. So far it holds its
// viewport, which the workspace connects the image to.

#include <QWidget>

#include <memory>

namespace Zenfa::GPU {
class FastViewport;
}

namespace Zenfa::DataView {

class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    GPU::FastViewport* GetViewport() const { return m_viewport.get(); }

private:
    std::unique_ptr<GPU::FastViewport> m_viewport;
};

} // namespace Zenfa::DataView
