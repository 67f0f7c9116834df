// The map's XML reader: what it keeps of well-formed documents (elements in document order with
// their parents, attribute values with references resolved and white space normalised), and the
// exact rejection, with line and column, of what is not well-formed or not taken.
#include <gtest/gtest.h>

#include <string>

#include "idnamer/xml_reader.h"

namespace {

using vantrel::xml::XmlDocument;

// "name<parent index>{attr=value,...}" for every element, separated by spaces.
std::string dump(const XmlDocument& doc) {
  // Builds the text element by element in the order of doc.elements, so "<a><b x='1'/></a>" gives
  // "a{} b<0>{x=1}" and an empty document gives an empty string.
  std::string out;
  for (size_t i = 0; i < doc.elements.size(); ++i) {
    const XmlDocument::Element& e = doc.elements[i];
    // Spaces go only between elements, never before the first.
    if (!out.empty()) out += ' ';
    out += e.name;
    // Elements with kNoParent, such as the root in every case below, get no index; every other
    // element gets the index of its parent in doc.elements.
    if (e.parent != XmlDocument::kNoParent) out += "<" + std::to_string(e.parent) + ">";
    out += '{';
    // Attributes are not stored per element: each element names a run of attribute_count pairs in
    // the shared doc.attributes, starting at first_attribute, and the pairs are written in that
    // order, joined by commas.
    for (uint32_t a = 0; a < e.attribute_count; ++a) {
      if (a != 0) out += ',';
      out += doc.attributes[e.first_attribute + a].first + "=" + doc.attributes[e.first_attribute + a].second;
    }
    out += '}';
  }
  return out;
}

// Each case reads a document with read_xml and compares the dump of the result, so one expected
// string fixes the element order, every parent index and each attribute's final value at once.
TEST(XmlReader, KeepsElementsAndAttributesOfWellFormedDocuments) {
  struct Case {
    const char* what;
    std::string text;
    const char* elements;
  } cases[] = {
      {"a map file as saved",
       "<?xml version='1.0'?>\n<library>\n  <headers>\n    <header name=\"demo\"/>\n  </headers>\n  <dialogs>\n"
       "    <dialog name=\"IDD_MAIN\">\n      <control name=\"IDOK\"/>\n    </dialog>\n  </dialogs>\n</library>\n",
       "library{} headers<0>{} header<1>{name=demo} dialogs<0>{} dialog<3>{name=IDD_MAIN} control<4>{name=IDOK}"},
      {"no declaration, no line end", "<constants/>", "constants{}"},
      {"byte-order mark, encoding and standalone",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone='yes' ?>\r\n<a x='1'></a>", "a{x=1}"},
      {"comments, processing instructions, CDATA and text around the elements",
       "<?xml version='1.0'?><!-- made by hand --><?app run?>\n<a>text <!----> <![CDATA[<b>&x;]]> &amp; &#65;"
       "<?app?><b\n/></a ><!-- after -->\n<?app ?>\n",
       "a{} b<0>{}"},
      {"the five entities and character references in values",
       "<a v=\"&lt;&gt;&amp;&apos;&quot;\" w='&#65;&#x42;&#xe9;&#x20AC;&#x1F600;' q='\"' s=\"'\"/>",
       "a{v=<>&'\",w=AB\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80,q=\",s='}"},
      {"white space in values becomes spaces, referenced white space stays",
       "<a v='x\ty\r\nz\rw\nv' r='&#9;&#10;&#13;' e=''/>", "a{v=x y z w v,r=\t\n\r,e=}"},
      {"white space around '=' and names with digits, dots, dashes, colons, non-ASCII",
       "<n:a-1.x b = \"1\"\t\nc\n=\n'2'><\xC3\xA9l \xC3\xA9=\"\xC3\xA9\"/></n:a-1.x\n>",
       "n:a-1.x{b=1,c=2} \xC3\xA9l<0>{\xC3\xA9=\xC3\xA9}"},
      {"nesting returns to the right parent", "<r><a><b/></a><c/><d><e/></d></r>",
       "r{} a<0>{} b<1>{} c<0>{} d<0>{} e<4>{}"},
  };
  // A fresh document and error string for each case, so no case sees what the one before left
  // behind.
  for (const Case& c : cases) {
    XmlDocument doc;
    std::string error;
    // read_xml takes a pointer and a byte count, fills doc and returns false with a message in
    // error; if a case fails unexpectedly, that message is printed with the case's label.
    EXPECT_TRUE(vantrel::xml::read_xml(c.text.data(), c.text.size(), doc, error)) << c.what << ": " << error;
    EXPECT_EQ(c.elements, dump(doc)) << c.what;
  }
}

TEST(XmlReader, RejectsWhatIsNotWellFormedWithItsPlace) {
  struct Case {
    std::string text;
    // Compared whole with EXPECT_EQ, so any change of wording or of the place fails the case.
    const char* error;
  } cases[] = {
      {"", "line 1, column 1: no root element"},
      {"<?xml version='1.0'?>\n  \n", "line 3, column 1: no root element"},
      {"<?xml version='1.0'?>\n<constants>\n  <constant name=\"IDD_MAIN\" value=\"100\"/>\n",
       "line 4, column 1: end tag of 'constants' missing"},
      {"<library><headers><header name=\"demo\"></headers></library>",
       "line 1, column 39: end tag 'headers' does not match start tag 'header'"},
      {"<a/><b/>", "line 1, column 5: content after the root element"},
      {"<a/>text", "line 1, column 5: content after the root element"},
      {"text<a/>", "line 1, column 1: root element expected"},
      {"<a", "line 1, column 3: unterminated start tag of 'a'"},
      {"<a x='1'", "line 1, column 9: unterminated start tag of 'a'"},
      {"<1a/>", "line 1, column 2: element name expected"},
      {"<a></ a>", "line 1, column 6: element name expected in an end tag"},
      {"<a></a x>", "line 1, column 8: '>' expected to end the end tag"},
      {"<a b='1' b='2'/>", "line 1, column 10: attribute 'b' appears twice"},
      {"<a b='1'c='2'/>", "line 1, column 9: white space expected before an attribute"},
      {"<a b/>", "line 1, column 5: '=' expected after attribute 'b'"},
      {"<a b=1/>", "line 1, column 6: quoted attribute value expected"},
      {"<a b='1/>", "line 1, column 6: unterminated attribute value"},
      {"<a b='<'/>", "line 1, column 7: '<' in an attribute value"},
      {"<a b='&nbsp;'/>", "line 1, column 7: undefined entity 'nbsp'"},
      {"<a>&amp</a>", "line 1, column 4: malformed entity reference"},
      {"<a>& </a>", "line 1, column 4: malformed entity reference"},
      {"<a>&#;</a>", "line 1, column 4: malformed character reference"},
      {"<a>&#x41</a>", "line 1, column 4: malformed character reference"},
      {"<a>&#0;</a>", "line 1, column 4: character reference to a character not allowed in XML"},
      {"<a>&#xD800;</a>", "line 1, column 4: character reference to a character not allowed in XML"},
      {"<a>&#99999999999;</a>", "line 1, column 4: character reference to a character not allowed in XML"},
      {"<a>]]></a>", "line 1, column 4: ']]>' in character data"},
      {"<a><!-- x -- y --></a>", "line 1, column 11: '--' inside a comment"},
      {"<a><!-- x</a>", "line 1, column 4: unterminated comment"},
      {"<a><![CDATA[x</a>", "line 1, column 4: unterminated CDATA section"},
      {"<a><!ELEMENT a></a>", "line 1, column 4: markup not allowed in content"},
      {"<a><?pi x</a>", "line 1, column 4: unterminated processing instruction"},
      {"<a><? x?></a>", "line 1, column 6: processing instruction target expected"},
      {"<!DOCTYPE a><a/>", "line 1, column 1: a document type declaration is not supported"},
      {" <?xml version='1.0'?><a/>", "line 1, column 2: XML declaration not at the start of the document"},
      {"<a/><?XML version='1.0'?>", "line 1, column 5: XML declaration not at the start of the document"},
      {"<?xml?><a/>", "line 1, column 6: version expected in the XML declaration"},
      {"<?xml version='2.0'?><a/>", "line 1, column 6: unknown XML version '2.0'"},
      {"<?xml version='1.0' encoding='ISO-8859-1'?><a/>", "line 1, column 20: encoding 'ISO-8859-1' is not supported"},
      {"<?xml version='1.0' standalone='maybe'?><a/>", "line 1, column 20: standalone must be 'yes' or 'no'"},
      {"<?xml version='1.0'><a/>", "line 1, column 20: '?>' expected to end the XML declaration"},
      {"<?xml version=1.0?><a/>", "line 1, column 15: quoted value expected in the XML declaration"},
      {std::string("<a>\0</a>", 8), "line 1, column 4: character not allowed in XML"},
      {"<a>\x01</a>", "line 1, column 4: character not allowed in XML"},
      {"<a name='caf\xE9'/>", "line 1, column 13: not UTF-8"},
      {"<a>\xC3</a>", "line 1, column 4: not UTF-8"},
      {"<a>\xC0\xAF</a>", "line 1, column 4: not UTF-8"},
      {"<a>\xE0\x80\xAF</a>", "line 1, column 4: not UTF-8 or a character not allowed in XML"},
      {"<a>\xED\xA0\x80</a>", "line 1, column 4: not UTF-8 or a character not allowed in XML"},
      {"<a>\xEF\xBF\xBF</a>", "line 1, column 4: not UTF-8 or a character not allowed in XML"},
      {"<a>\xF4\x90\x80\x80</a>", "line 1, column 4: not UTF-8 or a character not allowed in XML"},
      {"<a>\xE2\x82", "line 1, column 4: not UTF-8"},
      {std::string("\xFF\xFE<\0a\0/\0>\0", 10), "line 1, column 1: only UTF-8 is supported"},
  };
  // These cases have no label, so the text itself is printed on failure.
  for (const Case& c : cases) {
    XmlDocument doc;
    std::string error;
    // The texts with a NUL or UTF-16 bytes are built with an explicit length, and the size passed
    // here comes from the string, so the bytes after a NUL still reach the reader.
    EXPECT_FALSE(vantrel::xml::read_xml(c.text.data(), c.text.size(), doc, error)) << c.text;
    EXPECT_EQ(c.error, error) << c.text;
  }
}

// One document object serves every file of a map: a second read holds only the second document.
TEST(XmlReader, ReusedDocumentHoldsOnlyTheLastRead) {
  XmlDocument doc;
  std::string error;
  const std::string first = "<a x='1'><b y='2'/></a>", second = "<c z='3'/>";
  // The first read leaves two elements and two attributes in doc; the second must replace them
  // rather than append, or the dump below would start with a{x=1}.
  ASSERT_TRUE(vantrel::xml::read_xml(first.data(), first.size(), doc, error));
  ASSERT_TRUE(vantrel::xml::read_xml(second.data(), second.size(), doc, error));
  EXPECT_EQ("c{z=3}", dump(doc));
  // attribute(element, name) gives a pointer to the value, or null when that element has no such
  // attribute; index 0 is now the c element.
  ASSERT_NE(nullptr, doc.attribute(0, "z"));
  EXPECT_EQ("3", *doc.attribute(0, "z"));
  // x belonged to element 0 of the first document, so a null here shows that no attribute from the
  // first read is still found on element 0.
  EXPECT_EQ(nullptr, doc.attribute(0, "x"));
}

}  // namespace
