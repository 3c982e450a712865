// The translation table: every block lists the 96 fixed English keys in one order.
//
// English, Spanish and Portuguese are complete. French, German, Italian, Hebrew and Arabic
// translate the texts this game's interface shows (level, completed, settings, sound,
// vibrations, on, off and the two pages); every other text of theirs, and every text of the
// other blocks, is the English one.
#include <array>
#include <map>

#include "framework/translate_script.h"

namespace aquaturn {
namespace {

constexpr int kKeys = 96;
constexpr int kHardKey = 93;  // "HARD" in en, es and pt; "Hard" in every other block

// The keys as the English, Spanish and Portuguese blocks spell them, with those three
// languages' texts.
struct Row {
  const char* key;
  const char* en;
  const char* es;
  const char* pt;
};

constexpr std::array<Row, kKeys> kRows = {{
    {"Level", "Level", "Nivel", "Nível"},
    {"COMPLETED!", "COMPLETED!", "¡TERMINADO!", "CONCLUÍDO!"},
    {"Claim Reward", "Claim Reward", "Reclamar premio", "Resgatar prêmio"},
    {"DOUBLE COINS", "DOUBLE COINS", "MONEDAS DOBLES", "MOEDAS EM DOBRO"},
    {"PAUSE", "PAUSE", "PAUSA", "PAUSA"},
    {"Skip", "Skip", "Saltar", "Pular"},
    {"Continue", "Continue", "Continuar", "Continuar"},
    {"ReStart", "ReStart", "Reiniciar", "Reiniciar"},
    {"Give Up", "Give Up", "Rendirse", "Desistir"},
    {"Skip", "Skip", "Saltar", "Pular"},
    {"Home", "Home", "Inicio", "Início"},
    {"GET LUCKY", "GET LUCKY", "PRUEBA SUERTE", "TENTE A SORTE"},
    {"TOURNAMENT", "TOURNAMENT", "TORNEO", "TORNEIO"},
    {"RACE", "RACE", "CARRERA", "CORRIDA"},
    {"SKINS", "SKINS", "ASPECTOS", "VISUAIS"},
    {"SHOP", "SHOP", "TIENDA", "LOJA"},
    {"COME BACK", "COME BACK", "VUELVE", "VOLTE"},
    {"SOON", "SOON", "PRONTO", "EM BREVE"},
    {"SPECIAL OFFER", "SPECIAL OFFER", "OFERTA ESPECIAL", "OFERTA ESPECIAL"},
    {"NO ADS!", "NO ADS!", "¡SIN ANUNCIOS!", "SEM ANÚNCIOS!"},
    {"COME BACK IN:", "COME BACK IN:", "VUELVE EN:", "VOLTE EM:"},
    {"NO ADS", "NO ADS", "SIN ANUNCIOS", "SEM ANÚNCIOS"},
    {"GET MORE!", "GET MORE!", "¡CONSIGUE MÁS!", "OBTENHA MAIS!"},
    {"PLAY", "PLAY", "JUGAR", "JOGAR"},
    {"FREE", "FREE", "GRATIS", "GRÁTIS"},
    {"UNLOCK", "UNLOCK", "DESBLOQUEAR", "DESBLOQUEAR"},
    {"COMPLETE  LEVEL", "COMPLETE  LEVEL", "COMPLETA EL NIVEL", "CONCLUA O NÍVEL"},
    {"GET", "GET", "OBTENER", "OBTER"},
    {"YOU NEED MORE COINS!", "YOU NEED MORE COINS!", "¡NECESITAS MÁS MONEDAS!",
     "VOCÊ PRECISA DE MAIS MOEDAS!"},
    {"Characters", "Characters", "Personajes", "Personagens"},
    {"Dances", "Dances", "Bailes", "Danças"},
    {"Ropes", "Ropes", "Cuerdas", "Cordas"},
    {" COINS", "COINS", " MONEDAS", " MOEDAS"},
    {"REWARDS", "REWARDS", "PREMIOS", "PRÊMIOS"},
    {"LOADING . . .", "LOADING . . .", "CARGANDO . . .", "CARREGANDO . . ."},
    {"SETTINGS", "SETTINGS", "AJUSTES", "CONFIGURAÇÕES"},
    {"SOUND :", "SOUND :", "SONIDO :", "SOM :"},
    {"VIBRATIONS :", "VIBRATIONS :", "VIBRACIÓN :", "VIBRAÇÃO :"},
    {"Privacy Policy", "Privacy Policy", "Política de privacidad", "Política de Privacidade"},
    {"Terms of Service", "Terms of Service", "Términos del servicio", "Termos de Serviço"},
    {"Enjoying ", "Enjoying", "¿Te gusta ", "Gostando de "},
    {"Tap a star to rate us", "Tap a star to rate us", "Toca una estrella para valorarnos",
     "Toque em uma estrela para nos avaliar"},
    {"Maybe Later", "Maybe Later", "Quizás más tarde", "Talvez mais tarde"},
    {"Submit", "Submit", "Enviar", "Enviar"},
    {"ninja", "ninja", "ninja", "ninja"},
    {"unicorn", "unicorn", "unicornio", "unicórnio"},
    {"zombie", "zombie", "zombi", "zumbi"},
    {"cop", "cop", "policía", "policial"},
    {"thief", "thief", "ladrón", "ladrão"},
    {"kid", "kid", "niño", "criança"},
    {"teacher", "teacher", "profesor", "professor"},
    {"chef", "chef", "chef", "chef"},
    {"ploopy", "ploopy", "ploopy", "ploopy"},
    {"alien", "alien", "alienígena", "alienígena"},
    {"skeleton", "skeleton", "esqueleto", "esqueleto"},
    {"bird", "bird", "pájaro", "pássaro"},
    {"fish", "fish", "pez", "peixe"},
    {"disco", "disco", "disco", "disco"},
    {"robot", "robot", "robot", "robô"},
    {"Buisnessman", "Businessman", "Empresario", "Empresário"},
    {"miner", "miner", "minero", "mineiro"},
    {"boomer", "boomer", "boomer", "boomer"},
    {"Gipsy", "Gipsy", "Gitano", "Cigano"},
    {"jelly", "jelly", "gelatina", "gelatina"},
    {"nightmare", "nightmare", "pesadilla", "pesadelo"},
    {"default", "default", "predeterminado", "padrão"},
    {"samba", "samba", "samba", "samba"},
    {"chicken", "chicken", "pollo", "galinha"},
    {"twist", "twist", "twist", "twist"},
    {"belly", "belly", "danza del vientre", "dança do ventre"},
    {"jazz", "jazz", "jazz", "jazz"},
    {"salsa", "salsa", "salsa", "salsa"},
    {"disco", "disco", "música disco", "discoteca"},
    {"gangam", "gangam", "gangnam", "gangnam"},
    {"hiphop", "hiphop", "hip hop", "hip-hop"},
    {"havanagila", "hava nagila", "hava nagila", "hava nagila"},
    {"breakdance", "breakdance", "breakdance", "breakdance"},
    {"leaves", "leaves", "hojas", "folhas"},
    {"chain", "chain", "cadena", "corrente"},
    {"red flowers", "red flowers", "flores rojas", "flores vermelhas"},
    {"rainbow", "rainbow", "arcoíris", "arco-íris"},
    {"spikes", "spikes", "pinchos", "espinhos"},
    {"diamond", "diamond", "diamante", "diamante"},
    {"flowers rainbow", "flowers rainbow", "flores arcoíris", "flores arco-íris"},
    {"gold chain", "gold chain", "cadena de oro", "corrente de ouro"},
    {"CHARACTER", "CHARACTER", "PERSONAJE", "PERSONAGEM"},
    {"DANCE", "DANCE", "BAILE", "DANÇA"},
    {"ROPE", "ROPE", "CUERDA", "CORDA"},
    {"CLAIM", "CLAIM", "RECLAMAR", "RESGATAR"},
    {"EQUIP", "EQUIP", "EQUIPAR", "EQUIPAR"},
    {"EPIC REWARD!", "EPIC REWARD!", "¡PREMIO ÉPICO!", "PRÊMIO ÉPICO!"},
    {"Level  ", "Level", "Nivel", "Nível"},
    {"REWARD!", "REWARD!", "¡PREMIO!", "PRÊMIO!"},
    {"HARD", "HARD", "DIFÍCIL", "DIFÍCIL"},
    {"ON", "ON", "ENCENDIDO", "LIGADO"},
    {"OFF", "OFF", "APAGADO", "DESLIGADO"},
}};

// The interface texts of the partly translated blocks, by key.
using Partial = std::map<std::string, std::string>;

const std::map<std::string, Partial>& PartialBlocks() {
  static const std::map<std::string, Partial> blocks = {
      {"fr",
       {{"Level", "Niveau"},
        {"COMPLETED!", "TERMINÉ !"},
        {"SETTINGS", "PARAMÈTRES"},
        {"SOUND :", "SON :"},
        {"VIBRATIONS :", "VIBRATIONS :"},
        {"ON", "ACTIVÉ"},
        {"OFF", "DÉSACTIVÉ"},
        {"Privacy Policy", "Politique de confidentialité"},
        {"Terms of Service", "Conditions d'utilisation"},
        {"Level  ", "Niveau"}}},
      {"de",
       {{"Level", "Level"},
        {"COMPLETED!", "GESCHAFFT!"},
        {"SETTINGS", "EINSTELLUNGEN"},
        {"SOUND :", "TON :"},
        {"VIBRATIONS :", "VIBRATION :"},
        {"ON", "AN"},
        {"OFF", "AUS"},
        {"Privacy Policy", "Datenschutzerklärung"},
        {"Terms of Service", "Nutzungsbedingungen"},
        {"Level  ", "Level"}}},
      {"it",
       {{"Level", "Livello"},
        {"COMPLETED!", "COMPLETATO!"},
        {"SETTINGS", "IMPOSTAZIONI"},
        {"SOUND :", "SUONO :"},
        {"VIBRATIONS :", "VIBRAZIONE :"},
        {"ON", "ATTIVO"},
        {"OFF", "DISATTIVO"},
        {"Privacy Policy", "Informativa sulla privacy"},
        {"Terms of Service", "Termini di servizio"},
        {"Level  ", "Livello"}}},
      {"he",
       {{"Level", "שלב"},
        {"COMPLETED!", "הושלם!"},
        {"SETTINGS", "הגדרות"},
        {"SOUND :", "צליל :"},
        {"VIBRATIONS :", "רטט :"},
        {"ON", "פועל"},
        {"OFF", "כבוי"},
        {"Privacy Policy", "מדיניות פרטיות"},
        {"Terms of Service", "תנאי שימוש"},
        {"Level  ", "שלב"}}},
      {"ar",
       {{"Level", "المستوى"},
        {"COMPLETED!", "اكتمل!"},
        {"SETTINGS", "الإعدادات"},
        {"SOUND :", "الصوت :"},
        {"VIBRATIONS :", "الاهتزاز :"},
        {"ON", "تشغيل"},
        {"OFF", "إيقاف"},
        {"Privacy Policy", "سياسة الخصوصية"},
        {"Terms of Service", "شروط الخدمة"},
        {"Level  ", "المستوى"}}},
  };
  return blocks;
}

// Block order of the table; the first block answers to two codes.
const std::vector<std::vector<std::string>>& BlockCodes() {
  static const std::vector<std::vector<std::string>> codes = {
      {"zh-cn", "zh"}, {"ar"}, {"eu"}, {"be"}, {"bg"}, {"ca"}, {"cs"}, {"da"}, {"nl"}, {"en"},
      {"et"},          {"fi"}, {"fr"}, {"de"}, {"el"}, {"he"}, {"hu"}, {"is"}, {"id"}, {"it"},
      {"ja"},          {"ko"}, {"lv"}, {"lt"}, {"no"}, {"pl"}, {"pt"}, {"ro"}, {"ru"}, {"sr"},
      {"sk"},          {"sl"}, {"es"}, {"sv"}, {"th"}, {"tr"}, {"uk"}, {"vi"}, {"hi"},
  };
  return codes;
}

TranslationBlock MakeBlock(const std::vector<std::string>& codes) {
  const std::string& code = codes.front();
  TranslationBlock block{codes, {}};
  block.pairs.reserve(kKeys);
  const auto partial = PartialBlocks().find(code);
  for (int i = 0; i < kKeys; ++i) {
    const Row& row = kRows[static_cast<std::size_t>(i)];
    if (code == "en") {
      block.pairs.emplace_back(row.key, row.en);
    } else if (code == "es") {
      block.pairs.emplace_back(row.key, row.es);
    } else if (code == "pt") {
      block.pairs.emplace_back(row.key, row.pt);
    } else {
      std::string key = i == kHardKey ? "Hard" : row.key;
      std::string text = i == kHardKey ? "Hard" : row.en;
      if (partial != PartialBlocks().end()) {
        if (auto it = partial->second.find(key); it != partial->second.end()) text = it->second;
      }
      block.pairs.emplace_back(std::move(key), std::move(text));
    }
  }
  return block;
}

}  // namespace

const std::vector<TranslationBlock>& TranslationTable() {
  static const std::vector<TranslationBlock> table = [] {
    std::vector<TranslationBlock> blocks;
    for (const auto& codes : BlockCodes()) blocks.push_back(MakeBlock(codes));
    return blocks;
  }();
  return table;
}

}  // namespace aquaturn
