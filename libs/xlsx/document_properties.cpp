/*
 * Finds each properties part by the type of its root relationship and copies its text into
 * `props`, treating the two parts independently so that trouble with one does not stop the other.
 */
#include "xlsx/document_properties.h"

#include "package/xml/xml_element.h"
#include "xlsx/import_context.h"

namespace xlsx {

void read_document_properties(Package& package, const std::vector<Relationship>& root_rels,
                              model::DocProps& props) {
  if (const Relationship* rel = relationship_by_type(root_rels, "core-properties")) {
    auto root = read_part_xml(package, rel->target);
    // A failed read and an absent part are both passed over without a message, as the function
    // returns no status.
    if (root.ok() && root->has_value()) {
      const std::vector<XmlElement>& items = (*root)->children;
      props.title = child_text(items, "title");
      props.subject = child_text(items, "subject");
      props.author = child_text(items, "creator");
      props.keywords = child_text(items, "keywords");
      props.description = child_text(items, "description");
    }
  }
  if (const Relationship* rel = relationship_by_type(root_rels, "extended-properties")) {
    auto root = read_part_xml(package, rel->target);
    if (root.ok() && root->has_value()) props.company = child_text((*root)->children, "Company");
  }
}

}  // namespace xlsx
