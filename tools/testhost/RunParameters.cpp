/*
 * Turns the host's texture or colour choice and its tuning values into the INFO text that stands
 * for a repeated run. The two helpers bring a path and a colour name into the form the record
 * keeps; parameterText then copies the fields as they stand, checking none of them and encoding
 * just the path.
 */
#include "tools/testhost/RunParameters.h"

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cctype>
#include <sstream>

namespace TestHost {

namespace {

using Tree = boost::property_tree::ptree;

template <class Value> void addItem(Tree& tree, const char* key, const char* type, const Value& value)
{
    // The filter's own codec writes the value first; the text is the same as the filter's.
    Tree item;
    item.put("v", value);
    item.put("n", key);
    item.put("t", type);
    item.put("f", 0);
    // push_back, because the items share the key "z": put would overwrite the one before.
    tree.push_back(Tree::value_type("z", item));
}

} // namespace

std::string texturePathFor(const std::string& argument)
{
    if (argument.rfind("zipframe://", 0) == 0)
        return argument;
    // A relative path is resolved against the host's current directory; the file need not exist.
    return "osfile://" + QFileInfo(QString::fromStdString(argument)).absoluteFilePath().toStdString();
}

bool normaliseColourName(std::string& name)
{
    // "#FF8000" passes and becomes "#ff8000"; "#FFF" fails on its length. A bad digit ends the
    // loop with the digits before it already lower-cased.
    if (name.size() != 7 || name[0] != '#')
        return false;
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(name[i])))
            return false;
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    }
    return true;
}

std::string parameterText(const RunParameters& p)
{
    // An empty path too is kept as the prefix alone, as the filter's record keeps it.
    const std::string path = "base64:" + QByteArray::fromStdString(p.texturePath).toBase64().toStdString();
    Tree tree;
    addItem(tree, "kZuM", "bool", p.monoColour);
    addItem(tree, "kZMC", "TEXT", p.monoColourName);
    addItem(tree, "kZSc", "long", p.scale);
    addItem(tree, "kZRo", "long", p.rotate);
    addItem(tree, "kZuT", "long", p.useColour);
    addItem(tree, "kZTC", "TEXT", p.textureColourName);
    addItem(tree, "kZIm", "TEXT", path);
    addItem(tree, "kZkI", "long", p.kIn);
    addItem(tree, "kZCP", "long", p.colourPower);
    addItem(tree, "kZRu", "long", p.relief);
    addItem(tree, "kZSx", "long", p.lightX);
    addItem(tree, "kZSy", "long", p.lightY);
    std::ostringstream text;
    boost::property_tree::write_info(text, tree, boost::property_tree::info_writer_make_settings(' ', 4));
    return text.str();
}

} // namespace TestHost
