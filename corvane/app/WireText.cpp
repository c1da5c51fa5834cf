#include "corvane/app/WireText.h"

#include "common/platform/Cp936Codec.h"

#include <QByteArray>

std::string ShownText(std::string_view cp936)
{
    CodecResult shown = Cp936ToUtf8(cp936);
    if (shown.ok)
    {
        return std::move(shown.text);
    }
    return "<" +
           QByteArray(cp936.data(), static_cast<qsizetype>(cp936.size())).toHex(' ').toStdString() +
           ">";
}

std::optional<std::string> PayloadText(std::string_view utf8)
{
    CodecResult wire = Utf8ToCp936(utf8);
    if (!wire.ok)
    {
        return std::nullopt;
    }
    return std::move(wire.text);
}
