/*
 * Wraps the MSXML DOM steps the namer needs, with 8-bit strings on the caller's side and
 * conversion through the ANSI code page (CP_ACP) in to_bstr and from_wide. Callers first make a
 * synchronous document with create_document, load a file into it, then run XPath queries with
 * select_nodes and read element attributes with attribute. Every call returns an HRESULT, and
 * kFail stands in where the COM call succeeded but produced nothing usable.
 */
#include "idnamer/mrXmlDom.h"

namespace vantrel {
namespace xml {

namespace {
constexpr long kFail = static_cast<long>(0x80004005UL);  // E_FAIL
}  // namespace

unique_bstr to_bstr(const std::string& s) {
  unique_bstr out;
  // The first call only measures. An empty or unconvertible input gives n == 0, and
  // SysAllocStringLen then returns an empty BSTR rather than null.
  const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  *out.put() = SysAllocStringLen(nullptr, static_cast<UINT>(n));
  if (out.get() != nullptr && n > 0) {
    MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), out.get(), n);
  }
  return out;
}

std::string from_wide(const wchar_t* w, UINT length) {
  // Both a null pointer and a zero length give an empty string, and the length counts wide
  // characters.
  if (w == nullptr || length == 0) return std::string();
  const int n = WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(length), &out[0], n, nullptr, nullptr);
  return out;
}

long create_document(com_ptr<IXMLDOMDocument>& doc) {
  CLSID clsid;
  // The ProgID is resolved at run time, so a failure here means no DOM class is registered under
  // that name.
  HRESULT hr = CLSIDFromProgID(L"MSXML.DOMDocument", &clsid);
  if (FAILED(hr)) return hr;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument, doc.put_void());
  if (FAILED(hr)) return hr;
  if (!doc) return kFail;
  // Turning asynchronous loading off makes load return only after the whole file has been parsed.
  return doc->put_async(VARIANT_FALSE);
}

long load_document_file(IXMLDOMDocument* doc, const std::string& path) {
  unique_bstr bpath = to_bstr(path);
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_BSTR;
  // The VARIANT only borrows bpath's string and is not cleared here.
  source.bstrVal = bpath.get();
  VARIANT_BOOL ok = VARIANT_FALSE;
  const HRESULT hr = doc->load(source, &ok);
  if (FAILED(hr)) return hr;
  // The load call can succeed while the parse fails, so a false ok flag becomes kFail.
  return ok == VARIANT_FALSE ? kFail : 0;
}

long select_nodes(IXMLDOMNode* node, const char* xpath, std::vector<com_ptr<IXMLDOMNode>>& out) {
  // On a failure partway through, out keeps the items read so far. Null items are skipped, so out
  // can end up shorter than length.
  out.clear();
  com_ptr<IXMLDOMNodeList> list;
  unique_bstr query = to_bstr(xpath);
  HRESULT hr = node->selectNodes(query.get(), list.put());
  if (FAILED(hr)) return hr;
  if (!list) return kFail;
  LONG length = 0;
  hr = list->get_length(&length);
  if (FAILED(hr)) return hr;
  for (LONG i = 0; i < length; ++i) {
    com_ptr<IXMLDOMNode> item;
    hr = list->get_item(i, item.put());
    if (FAILED(hr)) return hr;
    if (item) out.push_back(item);
  }
  return 0;
}

std::string from_utf8(const std::string* utf8) {
  if (utf8 == nullptr) return std::string();
  bool ascii = true;
  // Pure ASCII bytes read the same in both encodings, so they are returned without conversion.
  for (const char c : *utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return *utf8;
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8->data(), static_cast<int>(utf8->size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8->data(), static_cast<int>(utf8->size()), &wide[0], n);
  // Other text goes UTF-8 to UTF-16 to the ANSI code page, the form from_wide also gives to DOM
  // attributes.
  return from_wide(wide.data(), static_cast<UINT>(wide.size()));
}

std::string attribute(IXMLDOMNode* node, const char* name) {
  com_ptr<IXMLDOMElement> element;
  // A node that is not an element yields "" instead of an error.
  if (node == nullptr || FAILED(node->QueryInterface(IID_IXMLDOMElement, element.put_void())) || !element) {
    return std::string();
  }
  unique_bstr bname = to_bstr(name);
  VARIANT value;
  VariantInit(&value);
  std::string text;
  // Any result other than a BSTR, such as the null VARIANT given for an absent attribute, leaves
  // text empty. VariantClear frees the returned string.
  if (SUCCEEDED(element->getAttribute(bname.get(), &value)) && value.vt == VT_BSTR) {
    text = from_wide(value.bstrVal, SysStringLen(value.bstrVal));
  }
  VariantClear(&value);
  return text;
}

}  // namespace xml
}  // namespace vantrel
