-- ZNmRplns demo database, PostgreSQL (a database created with the C collation).
-- Fixed-width texts are char(n): compared with an untyped parameter, trailing blanks
-- do not count, so a value padded with blanks finds the row it came from.
-- A column that the payroll statement names without a table prefix lives in only one
-- of the tables it joins: bi_emple holds no movement column, the movement tables no name.

create table gn_empre (
  cod_empr smallint not null primary key,
  nom_empr char(80) not null,
  emp_defa char(1),
  dir_empr char(60),
  tel_empr char(30),
  nit_empr double precision,
  nom_base varchar(50),
  ini_empr char(10),
  bmp_repo bytea,
  act_usua char(8),
  act_hora timestamp,
  act_esta char(1),
  rif_empr varchar(20),
  num_segu varchar(20),
  num_ince varchar(13),
  pai_empr smallint,
  tip_enti char(1),
  cod_mone smallint,
  gru_empr char(1),
  ind_esta char(1),
  man_vist char(1),
  cod_emse smallint,
  chk_codi char(1),
  cod_difl smallint,
  cas_cont integer,
  nro_cuen varchar(20),
  tip_cuen char(1),
  nom_entb varchar(90),
  ser_corr varchar(150),
  pue_rtoc integer,
  usa_gmai varchar(1),
  usa_essl varchar(1),
  usa_exch varchar(1),
  usa_etls varchar(1),
  uni_dade varchar(30),
  uni_dads varchar(30),
  cen_tavo varchar(30),
  ter_mina varchar(30),
  for_ctvo varchar(30),
  adj_guid varchar(36)
);

-- The organisation trees: gn_anive holds the nodes, gn_nivel the names of the codes.
create table gn_anive (
  cod_empr smallint not null,
  cod_arbo smallint not null,
  ide_arbo char(2) not null,
  num_nive smallint not null,
  cod_nive integer not null,
  rmt_aniv integer not null,
  rmt_ante integer,
  primary key (cod_empr, cod_arbo, ide_arbo, num_nive, cod_nive)
);

create table gn_nivel (
  cod_empr smallint not null,
  cod_arbo smallint not null,
  ide_arbo char(2) not null,
  num_nive smallint not null,
  cod_nive integer not null,
  nom_nive varchar(60) not null,
  primary key (cod_empr, cod_arbo, ide_arbo, num_nive, cod_nive)
);

create table gn_ccost (
  cod_empr smallint not null,
  cod_ccos smallint not null,
  nom_ccos varchar(60) not null,
  primary key (cod_empr, cod_ccos)
);

create table bi_cargo (
  cod_empr smallint not null,
  cod_carg varchar(6) not null,
  nom_carg varchar(60) not null,
  primary key (cod_empr, cod_carg)
);

create table bi_emple (
  cod_empr smallint not null,
  cod_empl double precision not null,
  ape_empl char(25) not null,
  nom_empl char(25) not null,
  sex_empl char(1),
  fec_naci timestamp,
  dir_empl varchar(60),
  tel_empl varchar(30),
  act_esta char(1),
  act_usua char(8),
  act_hora timestamp,
  primary key (cod_empr, cod_empl)
);

-- Prototype groups; cod_pare names the parent group whose pay periods apply.
create table nm_gprot (
  cod_empr smallint not null,
  cod_gpro smallint not null,
  nom_gpro varchar(40) not null,
  cod_pare smallint not null,
  primary key (cod_empr, cod_gpro)
);

create table nm_perio (
  cod_empr smallint not null,
  cod_pare smallint not null,
  ano_peri smallint not null,
  num_peri smallint not null,
  fec_desd timestamp not null,
  fec_hast timestamp not null,
  fec_pago timestamp,
  est_peri char(1),
  primary key (cod_empr, cod_pare, ano_peri, num_peri)
);

create table nm_conce (
  cod_empr smallint not null,
  cod_conc smallint not null,
  nom_conc varchar(40) not null,
  tip_conc char(1),
  act_esta char(1),
  act_usua char(8),
  act_hora timestamp,
  primary key (cod_empr, cod_conc)
);

-- nro_cont is fixed-width here too: the contract number comes padded from the
-- payroll rows and must still find its contract.
create table nm_contr (
  cod_empr smallint not null,
  cod_empl double precision not null,
  nro_cont char(12) not null,
  ind_acti varchar(1),
  cod_tnom smallint,
  cod_ccos smallint,
  cod_cenp smallint,
  cod_gpro smallint,
  sue_basi double precision,
  con_fij1 double precision,
  con_fij2 double precision,
  con_fij3 double precision,
  cod_carg varchar(6),
  rmt_nive integer,
  cod_arbo smallint,
  cod_niv1 integer,
  cod_niv2 integer,
  cod_niv3 integer,
  cod_niv4 integer,
  cod_niv5 integer,
  cod_niv6 integer,
  cod_niv7 integer,
  fec_ingr timestamp,
  act_esta varchar(1),
  act_usua varchar(8),
  act_hora timestamp,
  primary key (cod_empr, cod_empl, nro_cont)
);

create table nm_parco (
  cod_empr smallint not null,
  ano_parc smallint not null,
  sal_mini double precision,
  aux_tran double precision,
  por_salu double precision,
  por_pens double precision,
  val_uvt double precision,
  primary key (cod_empr, ano_parc)
);

create table nm_entid (
  cod_empr smallint not null,
  cod_enti smallint not null,
  cod_sucu smallint not null,
  nom_enti varchar(40) not null,
  tip_enti varchar(3) not null,
  nit_enti double precision,
  primary key (cod_empr, cod_enti, cod_sucu)
);

create table nm_cuent (
  cod_empr smallint not null,
  cod_empl double precision not null,
  nro_cont varchar(12) not null,
  cod_enti smallint not null,
  nro_cuen varchar(20),
  tip_enti varchar(3) not null,
  primary key (cod_empr, cod_empl, nro_cont, tip_enti)
);

-- The payroll movements: pre-payroll, accumulated and historical.
create table nm_preno (
  cod_empr smallint not null,
  cod_empl double precision not null,
  nro_cont char(12) not null,
  cod_conc smallint not null,
  val_acum double precision not null,
  can_acum double precision,
  fec_acum timestamp not null,
  cod_tnom smallint,
  tip_nomi char(1) not null,
  cod_ccos smallint,
  cod_cenp smallint,
  rmt_nive integer,
  cod_arbo smallint,
  cod_niv1 integer,
  cod_niv2 integer,
  cod_niv3 integer,
  cod_niv4 integer,
  cod_niv5 integer,
  cod_niv6 integer,
  cod_niv7 integer,
  act_esta char(1),
  act_usua char(8),
  act_hora timestamp,
  primary key (cod_empr, cod_empl, nro_cont, cod_conc, tip_nomi, fec_acum)
);

create table nm_acumu (
  cod_empr smallint not null,
  cod_empl double precision not null,
  nro_cont char(12) not null,
  cod_conc smallint not null,
  val_acum double precision not null,
  can_acum double precision,
  fec_acum timestamp not null,
  cod_tnom smallint,
  tip_nomi char(1) not null,
  cod_ccos smallint,
  cod_cenp smallint,
  rmt_nive integer,
  cod_arbo smallint,
  cod_niv1 integer,
  cod_niv2 integer,
  cod_niv3 integer,
  cod_niv4 integer,
  cod_niv5 integer,
  cod_niv6 integer,
  cod_niv7 integer,
  act_esta char(1),
  act_usua char(8),
  act_hora timestamp,
  primary key (cod_empr, cod_empl, nro_cont, cod_conc, tip_nomi, fec_acum)
);

create table nm_hacum (
  cod_empr smallint not null,
  cod_empl double precision not null,
  nro_cont char(12) not null,
  cod_conc smallint not null,
  val_acum double precision not null,
  can_acum double precision,
  fec_acum timestamp not null,
  cod_tnom smallint,
  tip_nomi char(1) not null,
  cod_ccos smallint,
  cod_cenp smallint,
  rmt_nive integer,
  cod_arbo smallint,
  cod_niv1 integer,
  cod_niv2 integer,
  cod_niv3 integer,
  cod_niv4 integer,
  cod_niv5 integer,
  cod_niv6 integer,
  cod_niv7 integer,
  act_esta char(1),
  act_usua char(8),
  act_hora timestamp,
  primary key (cod_empr, cod_empl, nro_cont, cod_conc, tip_nomi, fec_acum)
);

-- Indexes: the period range of a company, and the three orderings of the sheet
-- (level 2, cost centre, then identification, payroll class or name). The
-- pre-payroll holds only the period being prepared, so a request's period is all of
-- it: an index by date would serve no request, and SQLite's planner, which estimates
-- that a range of dates keeps a small part of a table, would take it and sort the
-- whole month instead of reading it in the order's index.
create index nm_preno_grupo on nm_preno (cod_empr, cod_niv2, cod_ccos, cod_empl, nro_cont, cod_conc, fec_acum);
create index nm_preno_clase on nm_preno (cod_empr, cod_niv2, cod_ccos, cod_tnom, cod_empl, cod_conc, fec_acum);
create index nm_acumu_fecha on nm_acumu (cod_empr, fec_acum);
create index nm_acumu_grupo on nm_acumu (cod_empr, cod_niv2, cod_ccos, cod_empl, nro_cont, cod_conc, fec_acum);
create index nm_acumu_clase on nm_acumu (cod_empr, cod_niv2, cod_ccos, cod_tnom, cod_empl, cod_conc, fec_acum);
create index nm_hacum_fecha on nm_hacum (cod_empr, fec_acum);
create index nm_hacum_grupo on nm_hacum (cod_empr, cod_niv2, cod_ccos, cod_empl, nro_cont, cod_conc, fec_acum);
create index nm_hacum_clase on nm_hacum (cod_empr, cod_niv2, cod_ccos, cod_tnom, cod_empl, cod_conc, fec_acum);
create index bi_emple_nombre on bi_emple (cod_empr, ape_empl, nom_empl);
create index nm_perio_fechas on nm_perio (cod_empr, fec_hast, fec_desd);
