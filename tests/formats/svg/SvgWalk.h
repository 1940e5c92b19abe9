#pragma once
// An SVG fragment inside an "svg" root, walked into its element tree with a 400 x 300 canvas, and
// the first node of a tag, depth first.

#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/XmlReader.h"

#include <QBuffer>
#include <QByteArray>

#include <vector>

namespace svgtest {

using namespace Zenfa::Document::FileFormat;

struct Walked {
    explicit Walked(const QByteArray& svg)
        : bytes("<svg xmlns:xlink='http://www.w3.org/1999/xlink'>" + svg + "</svg>"), buffer(&bytes),
          file((buffer.open(QIODevice::ReadOnly), &buffer))
    {
        file.canvasWidth = 400;
        file.canvasHeight = 300;
        root = file.BuildNode(ReadDocument(file)->GetChild("svg"), rules);
    }
    SvgNodePtr find(const QByteArray& tag, const SvgNodePtr& from = {}) const
    {
        const SvgNodePtr& node = from ? from : root;
        if (!node || node->tagName == tag)
            return node;
        for (const SvgNodePtr& child : node->children)
            if (SvgNodePtr hit = child ? find(tag, child) : SvgNodePtr())
                return hit;
        return {};
    }
    QByteArray bytes;
    QBuffer buffer;
    SvgFileStruct file;
    std::vector<StyleRule> rules;
    SvgNodePtr root;
};

} // namespace svgtest
