#pragma once

#include <string>

class TiXmlElement;

namespace Lumo::Ext {

// Attribute readers of the layer's XML files. A number must be the whole text
// of the attribute; a missing attribute or one that is not a number gives the
// fallback.
int ReadIntAttribute(const TiXmlElement& element, const char* name, int fallback);
double ReadDoubleAttribute(const TiXmlElement& element, const char* name, double fallback);
bool HasAttribute(const TiXmlElement& element, const char* name);
std::string ReadTextAttribute(const TiXmlElement& element, const char* name);

}  // namespace Lumo::Ext
