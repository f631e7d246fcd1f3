/*
 * Turns the key of a refusal into its French and English wording. A single constant table pairs
 * the ApiKeys constants with their two texts, and a call is one lookup in it. ApiReply::error asks
 * here and puts both languages in the body, so neither it nor its callers need to know which one
 * the reader wants. A key without a row falls back on the row of ApiKeys::Invalid, so callers need
 * not test for a missing text.
 */
#include "ApiMessages.h"

#include <map>

namespace pupitre::service {

// The result is a small struct of two pointers, returned by value. They point at string literals,
// which live as long as the program, so a caller may keep them without copying the text.
ApiMessages::Text ApiMessages::of(const std::string& key) {
    // Built on the first call; C++ guarantees that only one thread does it, and the map is
    // constant afterwards, so workers and the serving thread can read it together without a lock.
    // The keys are std::string rather than const char*, so that rows are found by their characters
    // and not by the address of a constant. A new ApiKeys constant needs a row here, or its
    // refusals read as the general one.
    static const std::map<std::string, Text> texts = {
        {ApiKeys::Session, {"Votre session est terminée : reconnectez-vous.", "Your session has ended: please sign in again."}},
        {ApiKeys::Identification, {"Identifiant, utilisateur ou mot de passe incorrect.", "Wrong member key, user name or password."}},
        {ApiKeys::TooManyAttempts, {"Trop d’essais : patientez avant de réessayer.", "Too many attempts: wait before trying again."}},
        {ApiKeys::Token, {"Requête refusée : rechargez la page.", "Request refused: reload the page."}},
        {ApiKeys::Origin, {"Requête refusée : elle ne vient pas de ce service.", "Request refused: it does not come from this service."}},
        {ApiKeys::NotFound, {"Élément introuvable.", "No such item."}},
        {ApiKeys::Method, {"Opération impossible sur cet élément.", "This operation is not possible here."}},
        {ApiKeys::Conflict, {"Modifié ailleurs entre-temps : voici l’état actuel.", "Changed elsewhere in the meantime: here is the current state."}},
        {ApiKeys::Referenced, {"Encore utilisé ailleurs : supprimez d’abord ce qui s’y réfère.", "Still in use: remove what refers to it first."}},
        {ApiKeys::TooLarge, {"Envoi trop volumineux.", "Upload too large."}},
        {ApiKeys::MediaType, {"Type de contenu non accepté.", "Content type not accepted."}},
        {ApiKeys::RevisionNeeded, {"La révision lue (If-Match) manque.", "The revision read (If-Match) is missing."}},
        {ApiKeys::Json, {"Contenu JSON mal formé.", "Malformed JSON content."}},
        {ApiKeys::Invalid, {"Valeur refusée.", "Value refused."}},
        {ApiKeys::Required, {"Champ obligatoire.", "Required field."}},
        {ApiKeys::Key, {"Clé invalide : lettres, chiffres, « . », « _ », « - », 32 caractères au plus.",
                        "Invalid key: letters, digits, \".\", \"_\", \"-\", 32 characters at most."}},
        {ApiKeys::Text, {"Texte invalide ou trop long.", "Invalid or too long text."}},
        {ApiKeys::Code, {"Code invalide ou trop long.", "Invalid or too long code."}},
        {ApiKeys::Placeholder, {"Adresse d’appareil inconnue.", "Unknown device address."}},
        {ApiKeys::Driver, {"Pilote inconnu.", "Unknown driver."}},
        {ApiKeys::Number, {"Nombre entier attendu.", "A whole number is expected."}},
        {ApiKeys::Flag, {"Valeur 0 ou 1 attendue.", "Value 0 or 1 expected."}},
        {ApiKeys::Page, {"Numéro de page invalide.", "Invalid page number."}},
        {ApiKeys::Cell, {"Position hors de la grille.", "Position outside the grid."}},
        {ApiKeys::CellTaken, {"Cette position est déjà prise sur cette page.", "This position is already taken on this page."}},
        {ApiKeys::Unknown, {"Référence à un élément qui n’existe pas.", "Reference to an item that does not exist."}},
        {ApiKeys::Duplicate, {"Cette clé existe déjà.", "This key already exists."}},
        {ApiKeys::Picture, {"Image PNG attendue.", "A PNG picture is expected."}},
        {ApiKeys::Archive, {"Archive refusée.", "Archive refused."}},
        {ApiKeys::Pin, {"Code de 4 à 8 chiffres attendu (vide pour l’effacer).",
                        "A PIN of 4 to 8 digits is expected (empty to clear it)."}},
        {ApiKeys::Password, {"Mot de passe actuel incorrect, ou nouveau mot de passe de 8 à 128 caractères attendu.",
                             "Wrong current password, or a new password of 8 to 128 characters is expected."}},
        {ApiKeys::Unavailable, {"Service momentanément indisponible : réessayez.", "Service unavailable for a moment: try again."}},
        {ApiKeys::Server, {"Erreur du service.", "Service error."}},
    };
    // find and not operator[], which a constant map does not offer and which would add an empty
    // row for an unknown key.
    auto it = texts.find(key);
    // The row of ApiKeys::Invalid must stay in the table, since at() throws when it is absent. For
    // example, of("MsgAbsent") gives "Valeur refusée." and "Value refused.", while ApiReply::error
    // still reports "MsgAbsent" as the key.
    return it == texts.end() ? texts.at(ApiKeys::Invalid) : it->second;
}

} // namespace pupitre::service
