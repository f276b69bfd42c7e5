// The .NET side of the save interop test (tests/game/core/dotnet_interop_test.cpp): the save
// record declared as the game declares it, read and written with the runtime's own
// BinaryFormatter.
//   mono SaveInterop.exe read IN        prints IN's values in the fixtures' expected.txt format
//   mono SaveInterop.exe rewrite IN OUT reads IN and writes the same record to OUT
//   mono SaveInterop.exe make OUT       writes a known record whose list has spare capacity
//   mono SaveInterop.exe write TXT OUT [CAPACITY]
//                                       writes the record TXT describes (expected.txt format),
//                                       its stock list's array CAPACITY long (default: its size);
//                                       this is how tests/fixtures/save/*.dat are made
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable]
public class HeroSave {
  public int index;
  public bool active;
  public float health;
  public int maxHealth;
  public int heroLevel;
  public int skill;
  public int defence;
  public int stamina;
  public int hunting;
}

[Serializable]
public class Progress {
  public int day;
  public int level;
  public int money;
  public int CountUpgradableFence;
  public int CountUpgradableGunShop;
  public int CountUpgradableTraining;
  public int CountUpgradableWorkShop;
  public int CountUpgradableLifeHouse;
  public int CountUpgradableWareHouse;
  public HeroSave[] heroSave = new HeroSave[9];
  public List<int> stockIDs = new List<int>();
}

// The game's files name their own library; this program's classes live in another one.
sealed class AnyLibrary : SerializationBinder {
  public override Type BindToType(string assemblyName, string typeName) {
    if (typeName == "Progress") return typeof(Progress);
    if (typeName == "HeroSave") return typeof(HeroSave);
    if (typeName == "HeroSave[]") return typeof(HeroSave[]);
    return Type.GetType(typeName + ", " + assemblyName, true);
  }
}

static class Program {
  static Progress Read(string path) {
    var f = new BinaryFormatter();
    f.Binder = new AnyLibrary();
    using (var s = File.OpenRead(path)) return (Progress)f.Deserialize(s);
  }

  static void Write(Progress p, string path) {
    var f = new BinaryFormatter();
    using (var s = File.Create(path)) f.Serialize(s, p);
  }

  static string Bits(float v) {
    return BitConverter.ToUInt32(BitConverter.GetBytes(v), 0).ToString("x8");
  }

  static void Print(Progress p) {
    Console.WriteLine("day=" + p.day + " level=" + p.level + " money=" + p.money);
    Console.WriteLine("fence=" + p.CountUpgradableFence + " gunshop=" + p.CountUpgradableGunShop + " training=" + p.CountUpgradableTraining +
                      " workshop=" + p.CountUpgradableWorkShop + " lifehouse=" + p.CountUpgradableLifeHouse + " warehouse=" + p.CountUpgradableWareHouse);
    for (int i = 0; i < p.heroSave.Length; i++) {
      var h = p.heroSave[i];
      Console.WriteLine("hero" + i + " index=" + h.index + " active=" + (h.active ? 1 : 0) + " health=" + Bits(h.health) + " maxHealth=" + h.maxHealth +
                        " heroLevel=" + h.heroLevel + " skill=" + h.skill + " defence=" + h.defence + " stamina=" + h.stamina + " hunting=" + h.hunting);
    }
    Console.WriteLine("stock=" + string.Join(",", p.stockIDs));
  }

  // The inverse of Print: "key=value" pairs, the stock as a comma list, health as float bits.
  static Progress Parse(string path, int capacity) {
    var p = new Progress();
    var stock = new List<int>();
    var v = new Dictionary<string, string>();
    int hero = 0;
    foreach (var raw in File.ReadAllLines(path)) {
      var line = raw.Trim();
      if (line.Length == 0) continue;
      if (line.StartsWith("stock=")) {
        foreach (var id in line.Substring(6).Split(new[] { ',' }, StringSplitOptions.RemoveEmptyEntries)) stock.Add(int.Parse(id));
        continue;
      }
      v.Clear();
      foreach (var pair in line.Split(' ')) {
        int eq = pair.IndexOf('=');
        if (eq > 0) v[pair.Substring(0, eq)] = pair.Substring(eq + 1);
      }
      if (line.StartsWith("day=")) {
        p.day = int.Parse(v["day"]); p.level = int.Parse(v["level"]); p.money = int.Parse(v["money"]);
      } else if (line.StartsWith("fence=")) {
        p.CountUpgradableFence = int.Parse(v["fence"]); p.CountUpgradableGunShop = int.Parse(v["gunshop"]);
        p.CountUpgradableTraining = int.Parse(v["training"]); p.CountUpgradableWorkShop = int.Parse(v["workshop"]);
        p.CountUpgradableLifeHouse = int.Parse(v["lifehouse"]); p.CountUpgradableWareHouse = int.Parse(v["warehouse"]);
      } else if (line.StartsWith("hero")) {
        var h = new HeroSave();
        h.index = int.Parse(v["index"]); h.active = v["active"] == "1";
        h.health = BitConverter.ToSingle(BitConverter.GetBytes(Convert.ToUInt32(v["health"], 16)), 0);
        h.maxHealth = int.Parse(v["maxHealth"]); h.heroLevel = int.Parse(v["heroLevel"]); h.skill = int.Parse(v["skill"]);
        h.defence = int.Parse(v["defence"]); h.stamina = int.Parse(v["stamina"]); h.hunting = int.Parse(v["hunting"]);
        p.heroSave[hero++] = h;
      } else {
        throw new FormatException(path + ": cannot read line: " + line);
      }
    }
    if (hero != p.heroSave.Length) throw new FormatException(path + ": " + hero + " survivors, expected " + p.heroSave.Length);
    // One AddRange, as a game filling its list from a collection would: the list's version is 1.
    if (stock.Count > 0) {
      p.stockIDs = new List<int>(Math.Max(capacity, stock.Count));
      p.stockIDs.AddRange(stock);
    }
    return p;
  }

  static Progress Known() {
    var p = new Progress();
    p.day = 21; p.level = 7; p.money = 123456;
    p.CountUpgradableFence = 4; p.CountUpgradableGunShop = 3; p.CountUpgradableTraining = 2;
    p.CountUpgradableWorkShop = 1; p.CountUpgradableLifeHouse = 0; p.CountUpgradableWareHouse = 4;
    for (int i = 0; i < 9; i++) {
      var h = new HeroSave();
      h.active = i % 2 == 0; h.health = i * 1.25f + 0.1f; h.maxHealth = 10 + i; h.heroLevel = i;
      h.skill = i * 2; h.defence = i % 8; h.stamina = (8 - i) % 8; h.hunting = i % 3;
      p.heroSave[i] = h;
    }
    p.stockIDs = new List<int>(16);
    foreach (int id in new[] { 10203001, 22300100, 11905009, 22699999, 10000000 }) p.stockIDs.Add(id);
    return p;
  }

  static int Main(string[] args) {
    try {
      if (args.Length == 2 && args[0] == "read") { Print(Read(args[1])); return 0; }
      if (args.Length == 3 && args[0] == "rewrite") { Write(Read(args[1]), args[2]); return 0; }
      if (args.Length == 2 && args[0] == "make") { Write(Known(), args[1]); return 0; }
      if ((args.Length == 3 || args.Length == 4) && args[0] == "write") {
        Write(Parse(args[1], args.Length == 4 ? int.Parse(args[3]) : 0), args[2]);
        return 0;
      }
      Console.Error.WriteLine("usage: read IN | rewrite IN OUT | make OUT | write TXT OUT [CAPACITY]");
      return 2;
    } catch (Exception e) {
      Console.Error.WriteLine(e.ToString());
      return 1;
    }
  }
}
