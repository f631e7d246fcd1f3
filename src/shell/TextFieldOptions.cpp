/*
 * Turns one set of options into a configured text field, either handed to the caller to own or
 * given to a parent. The flags are applied only when true; otherwise the new field keeps its own
 * setting.
 */
#include "shell/TextFieldOptions.h"

namespace pupitre {

using namespace display;

std::unique_ptr<TextField> makeTextField(TextFieldOptions options) {
    auto field = std::make_unique<TextField>(std::move(options.name), std::move(options.text));
    field->setFormat(std::move(options.format));
    if (options.multiline) field->setMultiline(true);
    field->setSize(options.width, options.height);
    field->setPosition(options.x, options.y);
    if (options.passive) field->setPointerTransparent(true);
    if (options.shrinkToFit) field->setShrinkToFit(true);
    return field;
}

TextField* addTextField(Element& parent, TextFieldOptions options) {
    // The parent takes ownership, so the returned pointer is only for reaching the field, not for
    // deleting it.
    return static_cast<TextField*>(parent.addChild(makeTextField(std::move(options))));
}

} // namespace pupitre
