// The few MSXML DOM steps the namer uses (documents from the ProgID "MSXML.DOMDocument", loading a
// file, XPath selection, attributes), with 8-bit strings on our side. The calling thread has COM
// initialised. Results are HRESULT codes; a load whose success flag is false gives 0x80004005.
#pragma once

#include <windows.h>
#include <msxml.h>

#include <string>
#include <vector>

#include "support/handles.h"

namespace vantrel {
namespace xml {

unique_bstr to_bstr(const std::string& s);
std::string from_wide(const wchar_t* w, UINT length);
// A UTF-8 text (null: none) in the 8-bit form an attribute read through the DOM has.
std::string from_utf8(const std::string* utf8);

// A new document, set to synchronous loading.
long create_document(com_ptr<IXMLDOMDocument>& doc);
long load_document_file(IXMLDOMDocument* doc, const std::string& path);
long select_nodes(IXMLDOMNode* node, const char* xpath, std::vector<com_ptr<IXMLDOMNode>>& out);
// The attribute's text; "" when it is absent.
std::string attribute(IXMLDOMNode* node, const char* name);

}  // namespace xml
}  // namespace vantrel
